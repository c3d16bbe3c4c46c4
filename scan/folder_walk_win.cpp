#include "scan/folder_walk_win.h"

#include "base/ansi_win.h"
#include "base/file_win.h"
#include "base/handle_win.h"
#include "scan/directory_reader_win.h"
#include "scan/folder_check.h"
#include "scan/literal_path.h"

#include <windows.h>

#include <algorithm>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Find patterns go to the system as at most this many characters (UTF-16 units, as the system
// counts them). One that does not fit is never cut: a cut pattern names another folder (often a
// parent), whose entries would be listed again.
constexpr size_t kLongestPattern = MAX_PATH - 1;

bool IsDotEntry(std::wstring_view name) { return name == L"." || name == L".."; }

// The root in the form the system takes as written, so that a folder whose name ends in a dot or a
// space, the root or one below it, is that folder and not the one the trimmed name gives; the plain
// form where the system alone can resolve it.
std::wstring LiteralRoot(const std::wstring& plain) {
    std::wstring current(MAX_PATH, L'\0');
    DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data());
    if (length >= current.size()) {
        current.resize(length);
        length = GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data());
    }
    current.resize(length < current.size() ? length : 0);
    std::wstring literal = LiteralFolderPath(plain, current);
    return literal.empty() ? plain : literal;
}

}  // namespace

// The listing is in UTF-16, so that a name of up to 255 characters is never cut to the 260 bytes
// of the ANSI find data (a UTF-8 name may need 765); each name is then converted to the process's
// code page, as the ANSI listing would give it.
// The folders on the current path are known by their path length; their identities are read only
// once a link or junction is met, so ordinary folders cost nothing.
// Invariant between steps: path and widePath hold the folder of levels.back(), ending in a
// backslash; frames holds the listings open, innermost last.
struct FolderWalk::Impl {
    struct Level {
        size_t wideLength = 0;
        size_t length = 0;
        bool identityRead = false;
        bool identityKnown = false;
        FileIdentity identity;
    };
    struct Frame {
        Listing listing;
        ListedEntry entry;
        int folder = -1;      // in state.folders
        int oldFolder = -1;   // during an update: the same folder in the earlier walk, if it was listed
    };

    Impl(const std::string& folder, PathStore& list)
        : root(folder), plainRootLength(AnsiToWide(folder).size()), wideRoot(LiteralRoot(AnsiToWide(folder))), state(list) {
        list.Clear();
    }

    Impl(const std::string& folder, PathStore& list, std::vector<WalkedFolder> folders)
        : root(folder), plainRootLength(AnsiToWide(folder).size()), wideRoot(LiteralRoot(AnsiToWide(folder))), state(list) {
        state.folders = std::move(folders);
        started = true;
        ended = true;
    }

    // The length the path being listed has in its plain form, which the limit of patterns counts.
    size_t PlainLength() const { return widePath.size() - wideRoot.size() + plainRootLength; }

    std::string root;
    size_t plainRootLength;
    std::wstring wideRoot;
    WalkState state;
    std::string path;
    std::wstring widePath;
    std::string name;
    std::vector<Level> levels;
    std::deque<Frame> frames;
    std::vector<std::unique_ptr<LONGLONG[]>> blocks;
    const ScanHook* hook = nullptr;
    bool started = false;
    bool ended = false;
    bool stopped = false;
    Freshness checked = Freshness::WalkAgain;
    size_t listed = 0;  // folders whose listing was started
    // A link entered last by EnterLevel: its target as the system told it.
    FolderFacts target;
    bool targetTimesKept = false;

    // The earlier walk during an update, and what the check found of its folders.
    struct Earlier {
        PathStore entries;
        std::vector<WalkedFolder> folders;
        std::vector<std::vector<int>> children;
        std::unordered_map<std::string_view, int> byPath;
    };
    std::unique_ptr<Earlier> earlier;
    std::vector<char> changed;
    std::vector<FolderFacts> now;

    void Start() {
        started = true;
        path = root;
        widePath = wideRoot;
        if (PlainLength() + 1 > kLongestPattern) {
            ended = true;
            return;
        }
        levels.push_back(LevelHere());
        Open(Root(), -1);
    }

    // The root as the system tells it now; what it is reached through is not asked.
    WalkedFolder Root() const {
        WalkedFolder top;
        LookAtFolder(wideRoot, top.facts, &top.timesKept);
        const DWORD own = GetFileAttributesW(wideRoot.c_str());
        top.link = top.viaLink = own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        return top;
    }

    Level LevelHere() const {
        Level level;
        level.wideLength = widePath.size();
        level.length = path.size();
        return level;
    }

    void BackToLevel() {
        path.resize(levels.back().length);
        widePath.resize(levels.back().wideLength);
    }

    // Precondition: path and widePath hold the folder, its level is pushed, and its pattern fits.
    // Records the folder and starts its listing; one that cannot be listed is left at once.
    void Open(WalkedFolder folder, int oldFolder) {
        folder.begin = state.entries.size();
        folder.end = folder.begin;
        folder.path = path.substr(root.size());
        folder.listedAt = SystemTimeNow();
        // One block for each depth: a folder's listing needs it until its last entry is handled.
        if (blocks.size() <= frames.size()) {
            blocks.push_back(std::make_unique<LONGLONG[]>(kListingBlock / sizeof(LONGLONG)));
        }
        Frame frame;
        const bool opened = frame.listing.Open(widePath, blocks[frames.size()].get());
        ++listed;
        folder.listable = opened;
        state.folders.push_back(std::move(folder));
        if (!opened) {
            LeaveLevel();
            return;
        }
        frame.folder = static_cast<int>(state.folders.size()) - 1;
        frame.oldFolder = oldFolder;
        frames.push_back(std::move(frame));
    }

    // A stop empties the levels while updates still unwind through here.
    void LeaveLevel() {
        if (!levels.empty()) {
            levels.pop_back();
        }
        if (!levels.empty()) {
            BackToLevel();
        }
    }

    // Handles the next entry of the innermost listing, or ends it.
    void Step() {
        Frame& top = frames.back();
        if (!top.listing.Next(top.entry)) {
            state.folders[top.folder].end = state.entries.size();
            frames.pop_back();
            LeaveLevel();
            return;
        }
        const ListedEntry& entry = top.entry;
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!IsDotEntry(entry.name)) {
                EnterSubfolder(top);
            }
            return;
        }
        if (hook && state.entries.size() % ScanHookInterval == 0 && (*hook)()) {
            Stop();
            return;
        }
        name.clear();
        AppendWideAsAnsi(entry.name, name);
        state.entries.Append(std::string_view(path).substr(root.size()), name);
    }

    void Stop() {
        stopped = true;
        ended = true;
        for (Frame& frame : frames) {
            state.folders[frame.folder].end = state.entries.size();
        }
        frames.clear();
        levels.clear();
    }

    void EnterSubfolder(const Frame& parent) {
        const ListedEntry& entry = parent.entry;
        const std::wstring_view subfolder = entry.name;
        // The subfolder's pattern: its path, a backslash and "*".
        if (PlainLength() + subfolder.size() + 2 > kLongestPattern) {
            return;
        }
        // Its files are listed by their ANSI paths; a folder name the code page cannot hold
        // ("??????" for a Cyrillic name under Windows-1252) names no folder there.
        const std::string ansiName = WideToAnsi(subfolder);
        if (!IsExactAnsi(subfolder, ansiName)) {
            return;
        }
        path += ansiName;
        widePath += subfolder;
        WalkedFolder folder;
        if (!EnterFolder(parent.folder, {entry.lastWrite, entry.changeTime, 0, entry.fileId, entry.attributes}, folder)) {
            return;
        }
        int oldFolder = -1;
        if (earlier && parent.oldFolder >= 0) {
            const auto found = earlier->byPath.find(std::string_view(path).substr(root.size()));
            if (found != earlier->byPath.end() && earlier->folders[found->second].parent == parent.oldFolder) {
                oldFolder = found->second;
            }
        }
        // An unchanged folder at the path, but its parent's new listing may show another one there.
        if (oldFolder >= 0 && !changed[oldFolder] && folder.facts.fileId == earlier->folders[oldFolder].facts.fileId &&
            folder.facts.volume == earlier->folders[oldFolder].facts.volume) {
            Keep(oldFolder, parent.folder);
            LeaveLevel();
            return;
        }
        Open(std::move(folder), oldFolder);
    }

    // The record of a subfolder of the folder at index parent, which the system tells as seen (the
    // attributes its parent's listing gives, links not followed), and its level entered; false
    // when it is not entered (a link that might lead back, or one whose target cannot be told,
    // which is recorded so that the next check tries it again). Precondition: path and widePath
    // hold it, with no backslash.
    bool EnterFolder(int parent, const FolderFacts& seen, WalkedFolder& folder) {
        const WalkedFolder& above = state.folders[parent];
        folder.parent = parent;
        folder.facts = seen;
        folder.facts.volume = above.facts.volume;
        folder.timesKept = above.timesKept;
        folder.link = (seen.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        folder.viaLink = above.viaLink || folder.link;
        const Entered entered = EnterLevel(seen.attributes, true);
        if (entered != Entered::Yes) {
            if (entered == Entered::UnknownTarget) {
                RecordUnlistable(std::move(folder));
            }
            return false;
        }
        if (folder.link) {
            folder.facts = target;
            folder.timesKept = targetTimesKept;
        }
        return true;
    }

    enum class Entered {
        Yes,
        UnknownTarget,  // a link whose target cannot be told (missing, denied, offline)
        Loop,           // a link to a folder on the current path
    };

    // Enters the folder at path and widePath (no backslash yet) as the next level, unless it is a
    // link that might lead back: one whose target cannot be told or is on the current path. For a
    // link, when asked (readTarget), target then holds what its target is.
    Entered EnterLevel(DWORD attributes, bool readTarget) {
        Level level;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            level.identityRead = true;
            level.identityKnown = IdentityOf(widePath, level.identity);
            if (!level.identityKnown || LeadsIntoCurrentPath(level.identity)) {
                BackToLevel();
                return level.identityKnown ? Entered::Loop : Entered::UnknownTarget;
            }
            if (readTarget) {
                target = {};
                targetTimesKept = false;
                LookAtFolder(widePath, target, &targetTimesKept);
            }
        }
        path += '\\';
        widePath += L'\\';
        level.wideLength = widePath.size();
        level.length = path.size();
        levels.push_back(level);
        return Entered::Yes;
    }

    // A link at path (no backslash) whose target cannot be told now: kept as a folder that could
    // not be listed, with no files, so that the next check tries it again.
    void RecordUnlistable(WalkedFolder folder) {
        folder.path = path.substr(root.size()) + '\\';
        folder.begin = state.entries.size();
        folder.end = folder.begin;
        folder.listedAt = SystemTimeNow();
        folder.listable = false;
        state.folders.push_back(std::move(folder));
    }

    bool LeadsIntoCurrentPath(const FileIdentity& destination) {
        for (Level& level : levels) {
            if (!level.identityRead) {
                level.identityRead = true;
                level.identityKnown = IdentityOf(widePath.substr(0, level.wideLength), level.identity);
            }
            if (level.identityKnown && level.identity == destination) {
                return true;
            }
        }
        return false;
    }

    void RunFrom(size_t depth) {
        while (frames.size() > depth && !stopped) {
            Step();
        }
    }

    // Update: the earlier folder, unchanged, with its own files as they were; its subfolders each
    // kept or listed again. Precondition: path and widePath hold it, its level is pushed.
    void Keep(int oldFolder, int parent) {
        const WalkedFolder& was = earlier->folders[oldFolder];
        WalkedFolder folder = was;
        folder.parent = parent;
        folder.begin = state.entries.size();
        state.folders.push_back(folder);
        const int index = static_cast<int>(state.folders.size()) - 1;
        size_t next = was.begin;
        for (int child : earlier->children[oldFolder]) {
            if (stopped) {
                return;
            }
            CopyEarlier(next, earlier->folders[child].begin);
            next = earlier->folders[child].end;
            Revisit(child, index);
        }
        CopyEarlier(next, was.end);
        state.folders[index].end = state.entries.size();
    }

    void CopyEarlier(size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            state.entries.Append(earlier->entries[i]);
        }
    }

    // Update: a subfolder of a kept folder, as it is now.
    void Revisit(int oldFolder, int parent) {
        const WalkedFolder& was = earlier->folders[oldFolder];
        path = root + was.path;
        widePath = wideRoot + AnsiToWide(was.path);
        path.pop_back();
        widePath.pop_back();
        if (!changed[oldFolder]) {
            if (EnterLevel(was.link ? FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT : FILE_ATTRIBUTE_DIRECTORY,
                           false) == Entered::Yes) {
                Keep(oldFolder, parent);
                LeaveLevel();
            }
            return;
        }
        // Its own attributes, as its parent's listing would give them (the check's follow links):
        // whether it is a link now. One that cannot be read is tried as a plain folder.
        DWORD attributes = GetFileAttributesW(widePath.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            attributes = FILE_ATTRIBUTE_DIRECTORY;
        }
        FolderFacts seen = now[oldFolder];
        seen.attributes = attributes;
        WalkedFolder folder;
        if (!EnterFolder(parent, seen, folder)) {
            return;
        }
        const size_t depth = frames.size();
        Open(std::move(folder), oldFolder);
        RunFrom(depth);
    }

    Freshness Check(size_t count, const ScanHook& hookToCall) {
        const std::vector<WalkedFolder>& folders = state.folders;
        checked = Freshness::WalkAgain;
        if (folders.empty()) {
            return checked;
        }
        count = std::min(count, folders.size());
        ErrorModeGuard quiet;
        changed.assign(folders.size(), 0);
        now.assign(folders.size(), FolderFacts{});
        bool any = false;
        std::wstring folder;
        for (size_t i = 0; i < count; ++i) {
            if (hookToCall && i % CheckHookInterval == 0 && i > 0 && hookToCall()) {
                stopped = true;
                changed.clear();
                now.clear();
                checked = Freshness::Stopped;
                return checked;
            }
            const WalkedFolder& was = folders[i];
            FolderFacts& facts = now[i];
            const FolderFacts* seen = nullptr;
            // The root and a link's target are opened and asked all their facts. Any other folder is
            // on its parent's volume and, when its parent's times stand, among its parent's entries
            // as it was (an entry cannot be made, renamed or removed without moving them): its
            // times are read without an open, and its identity, when its parent is listed again,
            // is compared there with the one its new entry gives.
            const bool ownVolume = was.parent < 0 || was.link;
            // One that could not be listed, or whose volume keeps no folder times, is listed again
            // whatever it tells now.
            if (was.listable && was.timesKept) {
                folder = wideRoot;
                folder += AnsiToWide(was.path);
                bool timesKept = false;
                facts.fileId = was.facts.fileId;
                switch (ownVolume ? LookAtFolder(folder, facts, &timesKept) : ReadFolderTimes(folder, facts)) {
                case FolderLook::Read:
                    seen = &facts;
                    break;
                case FolderLook::Unlistable:
                    break;
                case FolderLook::Unknown:
                    changed.clear();
                    now.clear();
                    return checked;
                }
            }
            if (!ownVolume) {
                facts.volume = now[was.parent].volume;
            }
            changed[i] = MustListAgain(was, seen);
            any = any || changed[i];
        }
        checked = any ? Freshness::Changed : Freshness::Fresh;
        return checked;
    }

    size_t Update(const ScanHook& hookToCall) {
        if (!MustUpdate(checked)) {
            return 0;
        }
        ErrorModeGuard quiet;
        stopped = false;
        ended = false;
        hook = hookToCall ? &hookToCall : nullptr;
        listed = 0;
        if (checked == Freshness::WalkAgain) {
            state.entries.Clear();
            state.folders.clear();
            Start();
        } else {
            earlier = std::make_unique<Earlier>();
            earlier->entries = std::move(state.entries);
            state.entries.Clear();
            earlier->folders = std::move(state.folders);
            state.folders.clear();
            earlier->children.resize(earlier->folders.size());
            for (size_t i = 0; i < earlier->folders.size(); ++i) {
                const WalkedFolder& folder = earlier->folders[i];
                earlier->byPath.emplace(folder.path, static_cast<int>(i));
                if (folder.parent >= 0) {
                    earlier->children[folder.parent].push_back(static_cast<int>(i));
                }
            }
            path = root;
            widePath = wideRoot;
            levels.push_back(LevelHere());
            if (changed[0]) {
                Open(Root(), 0);
            } else {
                Keep(0, -1);
                levels.clear();
            }
        }
        RunFrom(0);
        earlier.reset();
        changed.clear();
        now.clear();
        checked = Freshness::WalkAgain;
        ended = true;
        hook = nullptr;
        return listed;
    }
};

FolderWalk::FolderWalk(const std::string& folder, PathStore& list) : impl_(std::make_unique<Impl>(folder, list)) {}

FolderWalk::FolderWalk(const std::string& folder, PathStore& list, std::vector<WalkedFolder> folders)
    : impl_(std::make_unique<Impl>(folder, list, std::move(folders))) {}

FolderWalk::~FolderWalk() = default;

const std::string& FolderWalk::Folder() const { return impl_->root; }

bool FolderWalk::Advance(size_t steps, const ScanHook& hook) {
    Impl& walk = *impl_;
    if (walk.ended) {
        return true;
    }
    // One guard for the slice: switching the mode costs a system call, twice per folder otherwise.
    ErrorModeGuard quiet;
    walk.hook = hook ? &hook : nullptr;
    if (!walk.started) {
        walk.Start();
    }
    for (size_t done = 0; !walk.frames.empty() && !walk.stopped && (steps == 0 || done < steps); ++done) {
        walk.Step();
    }
    walk.hook = nullptr;
    if (walk.frames.empty()) {
        walk.ended = true;
    }
    return walk.ended;
}

bool FolderWalk::Ended() const { return impl_->ended; }

bool FolderWalk::Stopped() const { return impl_->stopped; }

size_t FolderWalk::FoldersEntered() const { return impl_->state.folders.size(); }

const WalkState& FolderWalk::State() const { return impl_->state; }

Freshness FolderWalk::Check(size_t folders, const ScanHook& hook) { return impl_->Check(folders, hook); }

size_t FolderWalk::Update(const ScanHook& hook) { return impl_->Update(hook); }

void ScanFolder(const std::string& folder, PathStore& list, const ScanHook& hook) {
    FolderWalk(folder, list).Advance(0, hook);
}
