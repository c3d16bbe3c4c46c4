#include "scan/folder_walk_win.h"

#include "base/handle_win.h"
#include "scan/tree_walk_win.h"
#include "scan/walk_check_win.h"
#include "scan/walk_update_win.h"

// The walk's three jobs each have a file of their own: the walk itself (tree_walk_win.cpp), the
// look at its folders (walk_check_win.cpp) and the update after it (walk_update_win.cpp). This
// holds what passes between them.
struct FolderWalk::Impl {
    Impl(const std::string& folder, PathStore& list) : state(list), walk(folder, state) { list.Clear(); }

    Impl(const std::string& folder, PathStore& list, std::vector<WalkedFolder> folders)
        : state(list), walk(folder, state) {
        state.folders = std::move(folders);
        started = true;
        ended = true;
    }

    WalkState state;
    TreeWalk walk;
    bool started = false;
    bool ended = false;
    // What the last look at the folders found, for the update after it.
    FolderCheck checked;
};

FolderWalk::FolderWalk(const std::string& folder, PathStore& list) : impl_(std::make_unique<Impl>(folder, list)) {}

FolderWalk::FolderWalk(const std::string& folder, PathStore& list, std::vector<WalkedFolder> folders)
    : impl_(std::make_unique<Impl>(folder, list, std::move(folders))) {}

FolderWalk::~FolderWalk() = default;

const std::string& FolderWalk::Folder() const { return impl_->walk.Root(); }

bool FolderWalk::Advance(size_t steps, const ScanHook& hook) {
    Impl& impl = *impl_;
    if (impl.ended) {
        return true;
    }
    TreeWalk& walk = impl.walk;
    // One guard for the slice: switching the mode costs a system call, twice per folder otherwise.
    ErrorModeGuard quiet;
    walk.SetHook(hook ? &hook : nullptr);
    if (!impl.started) {
        impl.started = true;
        walk.Start();
    }
    for (size_t done = 0; walk.ListingsOpen() && !walk.Stopped() && (steps == 0 || done < steps); ++done) {
        walk.Step();
    }
    walk.SetHook(nullptr);
    if (!walk.ListingsOpen()) {
        impl.ended = true;
    }
    return impl.ended;
}

bool FolderWalk::Ended() const { return impl_->ended; }

bool FolderWalk::Stopped() const { return impl_->walk.Stopped(); }

size_t FolderWalk::FoldersEntered() const { return impl_->state.folders.size(); }

const WalkState& FolderWalk::State() const { return impl_->state; }

Freshness FolderWalk::Check(size_t folders, const ScanHook& hook) {
    Impl& impl = *impl_;
    impl.checked = CheckFolders(impl.walk.WideRoot(), impl.state.folders, folders, hook);
    if (impl.checked.freshness == Freshness::Stopped) {
        impl.walk.MarkStopped();
    }
    return impl.checked.freshness;
}

size_t FolderWalk::Update(const ScanHook& hook) {
    Impl& impl = *impl_;
    if (!MustUpdate(impl.checked.freshness)) {
        return 0;
    }
    impl.ended = false;
    const size_t listed = UpdateWalk(impl.walk, impl.checked, hook);
    impl.checked = FolderCheck{};
    impl.ended = true;
    return listed;
}

void ScanFolder(const std::string& folder, PathStore& list, const ScanHook& hook) {
    FolderWalk(folder, list).Advance(0, hook);
}
