#include "scan/tree_walk_win.h"

#include "base/ansi_win.h"
#include "scan/literal_path.h"

#include <string_view>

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

TreeWalk::TreeWalk(const std::string& folder, WalkState& state)
    : root_(folder), plainRootLength_(AnsiToWide(folder).size()), wideRoot_(LiteralRoot(AnsiToWide(folder))),
      state_(state) {}

void TreeWalk::Start() {
    path_ = root_;
    widePath_ = wideRoot_;
    if (PlainLength() + 1 > kLongestPattern) {
        return;
    }
    levels_.push_back(LevelHere());
    Open(RootRecord(), -1);
}

// The root as the system tells it now; what it is reached through is not asked.
WalkedFolder TreeWalk::RootRecord() const {
    WalkedFolder top;
    LookAtFolder(wideRoot_, top.facts, &top.timesKept);
    const DWORD own = GetFileAttributesW(wideRoot_.c_str());
    top.link = top.viaLink = own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    return top;
}

TreeWalk::Level TreeWalk::LevelHere() const {
    Level level;
    level.wideLength = widePath_.size();
    level.length = path_.size();
    return level;
}

void TreeWalk::BackToLevel() {
    path_.resize(levels_.back().length);
    widePath_.resize(levels_.back().wideLength);
}

// Precondition: the current path holds the folder, its level is pushed, and its pattern fits.
// Records the folder and starts its listing; one that cannot be listed is left at once.
void TreeWalk::Open(WalkedFolder folder, int oldFolder) {
    folder.begin = state_.entries.size();
    folder.end = folder.begin;
    folder.path = path_.substr(root_.size());
    folder.listedAt = SystemTimeNow();
    // One block for each depth: a folder's listing needs it until its last entry is handled.
    if (blocks_.size() <= frames_.size()) {
        blocks_.push_back(std::make_unique<LONGLONG[]>(kListingBlock / sizeof(LONGLONG)));
    }
    Frame frame;
    const bool opened = frame.listing.Open(widePath_, blocks_[frames_.size()].get());
    ++listed_;
    folder.listable = opened;
    state_.folders.push_back(std::move(folder));
    if (!opened) {
        LeaveLevel();
        return;
    }
    frame.folder = static_cast<int>(state_.folders.size()) - 1;
    frame.oldFolder = oldFolder;
    frames_.push_back(std::move(frame));
}

// A stop empties the levels while updates still unwind through here.
void TreeWalk::LeaveLevel() {
    if (!levels_.empty()) {
        levels_.pop_back();
    }
    if (!levels_.empty()) {
        BackToLevel();
    }
}

void TreeWalk::Step() {
    Frame& top = frames_.back();
    if (!top.listing.Next(top.entry)) {
        state_.folders[top.folder].end = state_.entries.size();
        frames_.pop_back();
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
    if (hook_ && state_.entries.size() % ScanHookInterval == 0 && (*hook_)()) {
        Stop();
        return;
    }
    name_.clear();
    AppendWideAsAnsi(entry.name, name_);
    state_.entries.Append(std::string_view(path_).substr(root_.size()), name_);
}

void TreeWalk::Stop() {
    stopped_ = true;
    for (Frame& frame : frames_) {
        state_.folders[frame.folder].end = state_.entries.size();
    }
    frames_.clear();
    levels_.clear();
}

void TreeWalk::RunFrom(size_t depth) {
    while (frames_.size() > depth && !stopped_) {
        Step();
    }
}

void TreeWalk::EnterSubfolder(const Frame& parent) {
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
    path_ += ansiName;
    widePath_ += subfolder;
    WalkedFolder folder;
    if (!EnterFolder(parent.folder, {entry.lastWrite, entry.changeTime, 0, entry.fileId, entry.attributes}, folder)) {
        return;
    }
    int oldFolder = -1;
    if (earlier_ && parent.oldFolder >= 0 && earlier_->TakeOver(parent.oldFolder, parent.folder, folder, oldFolder)) {
        LeaveLevel();
        return;
    }
    Open(std::move(folder), oldFolder);
}

// The record of a subfolder of the folder at index parent, which the system tells as seen (the
// attributes its parent's listing gives, links not followed), and its level entered; false
// when it is not entered (a link that might lead back, or one whose target cannot be told,
// which is recorded so that the next check tries it again). Precondition: the current path holds
// it, with no backslash.
bool TreeWalk::EnterFolder(int parent, const FolderFacts& seen, WalkedFolder& folder) {
    const WalkedFolder& above = state_.folders[parent];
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
        folder.facts = target_;
        folder.timesKept = targetTimesKept_;
    }
    return true;
}

// Enters the folder at the current path (no backslash yet) as the next level, unless it is a
// link that might lead back: one whose target cannot be told or is on the current path. For a
// link, when asked (readTarget), target_ then holds what its target is.
TreeWalk::Entered TreeWalk::EnterLevel(DWORD attributes, bool readTarget) {
    Level level;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        level.identityRead = true;
        level.identityKnown = IdentityOf(widePath_, level.identity);
        if (!level.identityKnown || LeadsIntoCurrentPath(level.identity)) {
            BackToLevel();
            return level.identityKnown ? Entered::Loop : Entered::UnknownTarget;
        }
        if (readTarget) {
            target_ = {};
            targetTimesKept_ = false;
            LookAtFolder(widePath_, target_, &targetTimesKept_);
        }
    }
    path_ += '\\';
    widePath_ += L'\\';
    level.wideLength = widePath_.size();
    level.length = path_.size();
    levels_.push_back(level);
    return Entered::Yes;
}

// A link at the current path (no backslash) whose target cannot be told now: recorded as a
// folder that could not be listed, with no files, so that the next check tries it again.
void TreeWalk::RecordUnlistable(WalkedFolder folder) {
    folder.path = path_.substr(root_.size()) + '\\';
    folder.begin = state_.entries.size();
    folder.end = folder.begin;
    folder.listedAt = SystemTimeNow();
    folder.listable = false;
    state_.folders.push_back(std::move(folder));
}

bool TreeWalk::LeadsIntoCurrentPath(const FileIdentity& destination) {
    for (Level& level : levels_) {
        if (!level.identityRead) {
            level.identityRead = true;
            level.identityKnown = IdentityOf(widePath_.substr(0, level.wideLength), level.identity);
        }
        if (level.identityKnown && level.identity == destination) {
            return true;
        }
    }
    return false;
}

void TreeWalk::EnterRoot() {
    path_ = root_;
    widePath_ = wideRoot_;
    levels_.push_back(LevelHere());
}

void TreeWalk::OpenRoot(int oldFolder) { Open(RootRecord(), oldFolder); }

void TreeWalk::GoTo(const std::string& relative) {
    path_ = root_ + relative;
    widePath_ = wideRoot_ + AnsiToWide(relative);
    path_.pop_back();
    widePath_.pop_back();
}

bool TreeWalk::EnterRecordedLevel(bool link) {
    return EnterLevel(link ? FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT : FILE_ATTRIBUTE_DIRECTORY,
                      false) == Entered::Yes;
}

void TreeWalk::ListAgain(int parent, const FolderFacts& seen, int oldFolder) {
    WalkedFolder folder;
    if (!EnterFolder(parent, seen, folder)) {
        return;
    }
    const size_t depth = frames_.size();
    Open(std::move(folder), oldFolder);
    RunFrom(depth);
}
