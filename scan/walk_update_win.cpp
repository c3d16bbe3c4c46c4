#include "scan/walk_update_win.h"

#include "base/handle_win.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The walk as it was before the update, with what the check found of its folders.
class Update final : public EarlierFolders {
public:
    Update(TreeWalk& walk, const FolderCheck& check)
        : walk_(walk), state_(walk.State()), folders_(std::move(walk.State().folders)), children_(folders_.size()),
          changed_(check.changed), now_(check.now) {
        entries_ = std::move(state_.entries);
        state_.entries.Clear();
        state_.folders.clear();
        for (size_t i = 0; i < folders_.size(); ++i) {
            const WalkedFolder& folder = folders_[i];
            byPath_.emplace(folder.path, static_cast<int>(i));
            if (folder.parent >= 0) {
                children_[folder.parent].push_back(static_cast<int>(i));
            }
        }
    }

    void Run() {
        walk_.SetEarlier(this);
        walk_.EnterRoot();
        if (changed_[0]) {
            walk_.OpenRoot(0);
        } else {
            Keep(0, -1);
            walk_.LeaveAllLevels();
        }
        walk_.RunFrom(0);
        walk_.SetEarlier(nullptr);
    }

    bool TakeOver(int oldParent, int parent, const WalkedFolder& folder, int& oldFolder) override {
        const auto found = byPath_.find(walk_.RelativePath());
        if (found == byPath_.end() || folders_[found->second].parent != oldParent) {
            return false;
        }
        oldFolder = found->second;
        // An unchanged folder at the path, but its parent's new listing may show another one there.
        const WalkedFolder& was = folders_[oldFolder];
        if (changed_[oldFolder] || folder.facts.fileId != was.facts.fileId || folder.facts.volume != was.facts.volume) {
            return false;
        }
        Keep(oldFolder, parent);
        return true;
    }

private:
    // The earlier folder, unchanged, with its own files as they were; its subfolders each
    // taken over or listed again. Precondition: the walk is at it, its level entered.
    void Keep(int oldFolder, int parent) {
        const WalkedFolder& was = folders_[oldFolder];
        WalkedFolder folder = was;
        folder.parent = parent;
        folder.begin = state_.entries.size();
        state_.folders.push_back(folder);
        const int index = static_cast<int>(state_.folders.size()) - 1;
        size_t next = was.begin;
        for (int child : children_[oldFolder]) {
            if (walk_.Stopped()) {
                return;
            }
            CopyEarlier(next, folders_[child].begin);
            next = folders_[child].end;
            Revisit(child, index);
        }
        CopyEarlier(next, was.end);
        state_.folders[index].end = state_.entries.size();
    }

    void CopyEarlier(size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            state_.entries.Append(entries_[i]);
        }
    }

    // A subfolder of a folder taken over, as it is now.
    void Revisit(int oldFolder, int parent) {
        const WalkedFolder& was = folders_[oldFolder];
        walk_.GoTo(was.path);
        if (!changed_[oldFolder]) {
            if (walk_.EnterRecordedLevel(was.link)) {
                Keep(oldFolder, parent);
                walk_.LeaveLevel();
            }
            return;
        }
        // Its own attributes, as its parent's listing would give them (the check's follow links):
        // whether it is a link now. One that cannot be read is tried as a plain folder.
        DWORD attributes = GetFileAttributesW(walk_.WidePath().c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            attributes = FILE_ATTRIBUTE_DIRECTORY;
        }
        FolderFacts seen = now_[oldFolder];
        seen.attributes = attributes;
        walk_.ListAgain(parent, seen, oldFolder);
    }

    TreeWalk& walk_;
    WalkState& state_;
    PathStore entries_;
    std::vector<WalkedFolder> folders_;
    std::vector<std::vector<int>> children_;
    std::unordered_map<std::string_view, int> byPath_;
    const std::vector<char>& changed_;
    const std::vector<FolderFacts>& now_;
};

}  // namespace

size_t UpdateWalk(TreeWalk& walk, const FolderCheck& check, const ScanHook& hook) {
    if (!MustUpdate(check.freshness)) {
        return 0;
    }
    ErrorModeGuard quiet;
    walk.ClearStop();
    walk.SetHook(hook ? &hook : nullptr);
    walk.ResetCount();
    if (check.freshness == Freshness::WalkAgain) {
        walk.State().entries.Clear();
        walk.State().folders.clear();
        walk.Start();
        walk.RunFrom(0);
    } else {
        Update(walk, check).Run();
    }
    walk.SetHook(nullptr);
    return walk.Listed();
}
