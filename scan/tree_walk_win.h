#pragma once
// The depth-first walk of a folder tree into a WalkState, one entry a step, the folders on the
// current path open for listing; what FolderWalk advances and what its update lists again with.
// Uses no process-wide variable: the walk fills the state it is given.
#include "base/file_win.h"
#include "scan/directory_reader_win.h"
#include "scan/scan_hook.h"
#include "scan/walk_state.h"

#include <windows.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What an update knows of the walk before it: asked at each subfolder the walk meets whether an
// earlier record stands for it, so that it is not listed again.
class EarlierFolders {
public:
    // The subfolder at the walk's current path (its level entered), recorded as folder below the
    // new record parent and the earlier record oldParent (-1: none). When the earlier walk's
    // record of it stands, takes that over and answers true; else answers false with oldFolder
    // the earlier record of the same path, or -1.
    virtual bool TakeOver(int oldParent, int parent, const WalkedFolder& folder, int& oldFolder) = 0;

protected:
    ~EarlierFolders() = default;
};

// The listing is in UTF-16, so that a name of up to 255 characters is never cut to the 260 bytes
// of the ANSI find data (a UTF-8 name may need 765); each name is then converted to the process's
// code page, as the ANSI listing would give it.
// The folders on the current path are known by their path length; their identities are read only
// once a link or junction is met, so ordinary folders cost nothing.
// Invariant between steps: the current path holds the folder of the innermost level, ending in a
// backslash; the listings open are the innermost folders, one per depth.
class TreeWalk {
public:
    // A walk of folder (ending in a backslash) into state, which it does not empty.
    TreeWalk(const std::string& folder, WalkState& state);

    const std::string& Root() const { return root_; }
    // The folder the walk is at, relative to the root, and whole in the form the system takes.
    std::string_view RelativePath() const { return std::string_view(path_).substr(root_.size()); }
    const std::wstring& WidePath() const { return widePath_; }
    // The root in the form the system takes as written.
    const std::wstring& WideRoot() const { return wideRoot_; }
    WalkState& State() { return state_; }
    // How many folders' listings were started since the last ResetCount.
    size_t Listed() const { return listed_; }
    void ResetCount() { listed_ = 0; }

    // The hook called before a file is added when the list holds a multiple of ScanHookInterval;
    // null for none. It must outlive the steps it is set for.
    void SetHook(const ScanHook* hook) { hook_ = hook; }
    bool Stopped() const { return stopped_; }
    void ClearStop() { stopped_ = false; }
    // Marks the walk stopped, as a stop by its hook does (used when a look at the folders is).
    void MarkStopped() { stopped_ = true; }

    // Starts at the root: its record, and its listing when it can be listed.
    void Start();
    // Whether any listing is still open.
    bool ListingsOpen() const { return !frames_.empty(); }
    // Handles the next entry of the innermost listing, or ends it.
    void Step();
    // Steps while more than depth listings are open and the hook has not stopped the walk.
    void RunFrom(size_t depth);
    size_t Depth() const { return frames_.size(); }

    // For an update: the current path set to the root, its level entered; the root's new record
    // and listing (oldFolder: the root's earlier record).
    void EnterRoot();
    void OpenRoot(int oldFolder);
    // For an update: the current path set to the folder at relative (ending in a backslash), with
    // no backslash, its level not yet entered.
    void GoTo(const std::string& relative);
    // Enters the current path's level as an earlier record tells it (a link or not), guarding
    // against loops as the walk does; false when it is not entered.
    bool EnterRecordedLevel(bool link);
    // Records the subfolder at the current path (no backslash), as the system tells it now
    // (seen), below the record parent, and lists it to its end; oldFolder is its earlier record.
    void ListAgain(int parent, const FolderFacts& seen, int oldFolder);
    void LeaveLevel();
    void LeaveAllLevels() { levels_.clear(); }
    // The update that is asked at each subfolder met, or null.
    void SetEarlier(EarlierFolders* earlier) { earlier_ = earlier; }

private:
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
        int folder = -1;     // in state.folders
        int oldFolder = -1;  // during an update: the same folder in the earlier walk, if it was listed
    };
    enum class Entered {
        Yes,
        UnknownTarget,  // a link whose target cannot be told (missing, denied, offline)
        Loop,           // a link to a folder on the current path
    };

    // The length the path being listed has in its plain form, which the limit of patterns counts.
    size_t PlainLength() const { return widePath_.size() - wideRoot_.size() + plainRootLength_; }
    WalkedFolder RootRecord() const;
    Level LevelHere() const;
    void BackToLevel();
    void Open(WalkedFolder folder, int oldFolder);
    void Stop();
    void EnterSubfolder(const Frame& parent);
    bool EnterFolder(int parent, const FolderFacts& seen, WalkedFolder& folder);
    Entered EnterLevel(DWORD attributes, bool readTarget);
    void RecordUnlistable(WalkedFolder folder);
    bool LeadsIntoCurrentPath(const FileIdentity& destination);

    std::string root_;
    size_t plainRootLength_;
    std::wstring wideRoot_;
    WalkState& state_;
    std::string path_;
    std::wstring widePath_;
    std::string name_;
    std::vector<Level> levels_;
    std::deque<Frame> frames_;
    std::vector<std::unique_ptr<LONGLONG[]>> blocks_;
    const ScanHook* hook_ = nullptr;
    EarlierFolders* earlier_ = nullptr;
    bool stopped_ = false;
    size_t listed_ = 0;
    // A link entered last by EnterLevel: its target as the system told it.
    FolderFacts target_;
    bool targetTimesKept_ = false;
};
