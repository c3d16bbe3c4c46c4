#include "scan/scan_win.h"

#include "base/ansi_win.h"
#include "base/file_win.h"
#include "base/handle_win.h"
#include "scan/name_match.h"

#include <windows.h>

#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

PathStore ScanList;
PathStore MatchList;

namespace {

// Find patterns go to the system as at most this many characters (UTF-16 units, as the system
// counts them). One that does not fit is never cut: a cut pattern names another folder (often a
// parent), whose entries would be listed again.
constexpr size_t kLongestPattern = MAX_PATH - 1;

// A folder whose time is this close to the start of its listing may change again within the same
// tick of the file system's clock and keep its time (Linux stamps times from a clock that moves in
// steps of a few milliseconds; other systems keep coarser times): it is listed again at the check.
constexpr uint64_t kSettleTime = 2 * 10000000ULL;  // 2 s in 100-ns units

// The attributes whose change means the folder is no longer what was listed: a folder that became
// a link, a file, or read-only (which is how Wine shows a folder whose owner lost its permissions).
constexpr DWORD kComparedAttributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;

uint64_t TimeOf(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

uint64_t SystemTimeNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return TimeOf(now);
}

bool IsDotEntry(std::wstring_view name) { return name == L"." || name == L".."; }

struct Entry {
    std::wstring_view name;
    DWORD attributes = 0;
    uint64_t lastWrite = 0;
    uint64_t changeTime = 0;
    uint64_t fileId = 0;
};

// Bytes of one read of a folder's entries.
constexpr DWORD kListingBlock = 64 * 1024;

// One folder's listing, read from the file system in large blocks (GetFileInformationByHandleEx,
// the documented fast path; FindFirstFileW reads 8 KB at a time under Wine, whatever it is
// asked): the entries FindFirstFileW gives for the pattern "*", in the same order, "." and ".."
// included, each with its change time and file ID (which cost no more to read than the form
// without them). The folder is open for listing only, and others may still rename or delete it.
class Listing {
public:
    // folder ends in a backslash; block holds kListingBlock bytes and stays the listing's own.
    bool Open(const std::wstring& folder, LONGLONG* block) {
        handle_.reset(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        block_ = block;
        return handle_ && Read();
    }

    // The next entry, valid until the next call; false at the end of the listing or on a failure.
    bool Next(Entry& entry) {
        if (!current_) {
            return false;
        }
        if (handed_) {
            if (current_->NextEntryOffset != 0) {
                current_ = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(reinterpret_cast<const BYTE*>(current_) +
                                                                        current_->NextEntryOffset);
            } else if (!Read()) {
                return false;
            }
        }
        handed_ = true;
        entry.name = std::wstring_view(current_->FileName, current_->FileNameLength / sizeof(wchar_t));
        entry.attributes = current_->FileAttributes;
        entry.lastWrite = static_cast<uint64_t>(current_->LastWriteTime.QuadPart);
        entry.changeTime = static_cast<uint64_t>(current_->ChangeTime.QuadPart);
        entry.fileId = static_cast<uint64_t>(current_->FileId.QuadPart);
        return true;
    }

private:
    bool Read() {
        handed_ = false;
        current_ = GetFileInformationByHandleEx(handle_.get(), FileIdBothDirectoryInfo, block_, kListingBlock)
                       ? reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(block_)
                       : nullptr;
        return current_ != nullptr;
    }

    UniqueFile handle_;
    LONGLONG* block_ = nullptr;
    const FILE_ID_BOTH_DIR_INFO* current_ = nullptr;
    bool handed_ = false;
};

// FAT, FAT32 and exFAT leave a folder's time alone when its entries change. Asked through a handle
// of the folder: asked by the volume's root, Wine tries to read the device and complains on the
// console when it may not.
bool VolumeKeepsFolderTimes(const std::wstring& folder) {
    UniqueFile handle(CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    wchar_t fileSystem[MAX_PATH + 1];
    if (!handle || !GetVolumeInformationByHandleW(handle.get(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                                                  MAX_PATH + 1)) {
        return false;
    }
    const std::wstring_view name(fileSystem);
    return name.substr(0, 3) != L"FAT" && _wcsicmp(fileSystem, L"exFAT") != 0;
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
        Entry entry;
        int folder = -1;      // in state.folders
        int oldFolder = -1;   // during an update: the same folder in the earlier walk, if it was listed
    };

    Impl(const std::string& folder, PathStore& list)
        : root(folder), wideRoot(AnsiToWide(folder)), state(list) {
        list.Clear();
    }

    Impl(const std::string& folder, PathStore& list, std::vector<WalkedFolder> folders)
        : root(folder), wideRoot(AnsiToWide(folder)), state(list) {
        ErrorModeGuard quiet;
        state.folders = std::move(folders);
        started = true;
        ended = true;
        timesKept = VolumeKeepsFolderTimes(wideRoot);
    }

    std::string root;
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
    bool timesKept = false;  // the volume changes a folder's time when its entries change
    Freshness checked = Freshness::WalkAgain;
    size_t listed = 0;  // folders whose listing was started

    // The earlier walk during an update, and what the check found of its folders.
    struct Earlier {
        PathStore entries;
        std::vector<WalkedFolder> folders;
        std::vector<std::vector<int>> children;
        std::unordered_map<std::string_view, int> byPath;
    };
    std::unique_ptr<Earlier> earlier;
    std::vector<char> changed;
    std::vector<WIN32_FILE_ATTRIBUTE_DATA> now;

    void Start() {
        started = true;
        path = root;
        widePath = wideRoot;
        if (widePath.size() + 1 > kLongestPattern) {
            ended = true;
            return;
        }
        timesKept = VolumeKeepsFolderTimes(wideRoot);
        WalkedFolder top;
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExW(wideRoot.c_str(), GetFileExInfoStandard, &data)) {
            top.facts.lastWrite = TimeOf(data.ftLastWriteTime);
            top.facts.attributes = data.dwFileAttributes;
        }
        top.viaLink = (top.facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        levels.push_back(LevelHere());
        Open(top, -1);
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
        folder.timesKept = timesKept;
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
        const Entry& entry = top.entry;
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
        const Entry& entry = parent.entry;
        const std::wstring_view subfolder = entry.name;
        // The subfolder's pattern: its path, a backslash and "*".
        if (widePath.size() + subfolder.size() + 2 > kLongestPattern) {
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
        folder.parent = parent.folder;
        folder.facts.lastWrite = entry.lastWrite;
        folder.facts.changeTime = entry.changeTime;
        folder.facts.fileId = entry.fileId;
        folder.facts.volume = state.folders[parent.folder].facts.volume;
        folder.facts.attributes = entry.attributes;
        folder.viaLink = state.folders[parent.folder].viaLink || (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT);
        if (!EnterLevel(folder.facts.attributes)) {
            return;
        }
        int oldFolder = -1;
        if (earlier && parent.oldFolder >= 0) {
            const auto found = earlier->byPath.find(std::string_view(path).substr(root.size()));
            if (found != earlier->byPath.end() && earlier->folders[found->second].parent == parent.oldFolder) {
                oldFolder = found->second;
            }
        }
        if (oldFolder >= 0 && !changed[oldFolder]) {
            Keep(oldFolder, parent.folder);
            LeaveLevel();
            return;
        }
        Open(std::move(folder), oldFolder);
    }

    // Enters the folder at path and widePath (no backslash yet) as the next level, unless it is a
    // link that might lead back: one whose target cannot be told or is on the current path.
    bool EnterLevel(DWORD attributes) {
        Level level;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            level.identityRead = true;
            level.identityKnown = IdentityOf(widePath, level.identity);
            if (!level.identityKnown || LeadsIntoCurrentPath(level.identity)) {
                BackToLevel();
                return false;
            }
        }
        path += '\\';
        widePath += L'\\';
        level.wideLength = widePath.size();
        level.length = path.size();
        levels.push_back(level);
        return true;
    }

    bool LeadsIntoCurrentPath(const FileIdentity& target) {
        for (Level& level : levels) {
            if (!level.identityRead) {
                level.identityRead = true;
                level.identityKnown = IdentityOf(widePath.substr(0, level.wideLength), level.identity);
            }
            if (level.identityKnown && level.identity == target) {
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
        if (!EnterLevel(now[oldFolder].dwFileAttributes)) {
            return;
        }
        if (!changed[oldFolder]) {
            Keep(oldFolder, parent);
            LeaveLevel();
            return;
        }
        const size_t depth = frames.size();
        Open(Relisted(oldFolder, parent), oldFolder);
        RunFrom(depth);
    }

    WalkedFolder Relisted(int oldFolder, int parent) const {
        const WIN32_FILE_ATTRIBUTE_DATA& data = now[oldFolder];
        WalkedFolder folder;
        folder.parent = parent;
        folder.facts.lastWrite = TimeOf(data.ftLastWriteTime);
        folder.facts.attributes = data.dwFileAttributes;
        folder.viaLink = earlier->folders[oldFolder].viaLink;
        return folder;
    }

    // An unchanged time shows unchanged contents. Not for a folder reached through a link (whose
    // target may be a volume that keeps no folder times), one that could not be listed (it may be
    // readable now), and one whose time was too close to its listing (it may have changed again
    // within the same tick of the file system's clock).
    static bool Trusted(const WalkedFolder& folder) {
        return folder.listable && !folder.viaLink && folder.facts.lastWrite < folder.listedAt - kSettleTime;
    }

    Freshness Check() {
        const std::vector<WalkedFolder>& folders = state.folders;
        checked = Freshness::WalkAgain;
        if (folders.empty() || !timesKept) {
            return checked;
        }
        ErrorModeGuard quiet;
        changed.assign(folders.size(), 0);
        now.assign(folders.size(), WIN32_FILE_ATTRIBUTE_DATA{});
        bool any = false;
        std::wstring folder;
        for (size_t i = 0; i < folders.size(); ++i) {
            folder = wideRoot;
            folder += AnsiToWide(folders[i].path);
            WIN32_FILE_ATTRIBUTE_DATA& data = now[i];
            if (!GetFileAttributesExW(folder.c_str(), GetFileExInfoStandard, &data)) {
                const DWORD error = GetLastError();
                data.dwFileAttributes = INVALID_FILE_ATTRIBUTES;
                if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
                    return checked;
                }
                changed[i] = 1;  // gone
            } else if (!Trusted(folders[i]) || TimeOf(data.ftLastWriteTime) != folders[i].facts.lastWrite ||
                       ((data.dwFileAttributes ^ folders[i].facts.attributes) & kComparedAttributes) != 0) {
                changed[i] = 1;
            }
            any = any || changed[i];
        }
        checked = any ? Freshness::Changed : Freshness::Fresh;
        return checked;
    }

    size_t Update(const ScanHook& hookToCall) {
        if (checked == Freshness::Fresh) {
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
                Open(Relisted(0, -1), 0);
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

const WalkState& FolderWalk::State() const { return impl_->state; }

bool FolderWalk::TimesKept() const { return impl_->timesKept; }

Freshness FolderWalk::Check() { return impl_->Check(); }

size_t FolderWalk::Update(const ScanHook& hook) {
    return impl_->Update(hook);
}

void ScanFolder(const std::string& folder, PathStore& list, const ScanHook& hook) {
    FolderWalk(folder, list).Advance(0, hook);
}

void FilterByTerm(std::string term) {
    MatchList.Clear();
    AppendMatches(ScanList, ScanList.size(), term, MatchList);
    MatchList.TrimTo(MatchList.size());
}
