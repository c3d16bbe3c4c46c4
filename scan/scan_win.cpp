#include "scan/scan_win.h"

#include "base/ansi_win.h"
#include "base/handle_win.h"
#include "scan/name_match.h"

#include <string_view>
#include <vector>

PathStore ScanList;
PathStore MatchList;

namespace {

// Find patterns go to the system as at most this many characters (UTF-16 units, as the system
// counts them). One that does not fit is never cut: a cut pattern names another folder (often a
// parent), whose entries would be listed again.
constexpr size_t kLongestPattern = MAX_PATH - 1;

struct FolderIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// Where a folder path leads, links followed; false when the system cannot tell.
bool IdentityOf(const std::wstring& folder, FolderIdentity& identity) {
    UniqueFile handle(CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle || !GetFileInformationByHandle(handle.get(), &info)) {
        return false;
    }
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

bool IsDotEntry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// One walk of a folder tree. The listing is in UTF-16, so that a name of up to 255 characters is
// never cut to the 260 bytes of the ANSI find data (a UTF-8 name may need 765); each name is then
// converted to the process's code page, as the ANSI listing would give it.
// The folders on the current path are known by their path length; their identities are read only
// once a link or junction is met, so ordinary folders cost nothing.
class TreeWalk {
public:
    TreeWalk(const std::string& folder, const ScanHook& hook)
        : path_(folder), widePath_(AnsiToWide(folder)), rootLength_(folder.size()), hook_(hook) {}

    void Run() {
        if (widePath_.size() + 1 > kLongestPattern) {
            return;
        }
        levels_.emplace_back(widePath_.size());
        // One guard for the whole walk: switching the mode costs a system call, twice per folder otherwise.
        ErrorModeGuard quiet;
        ListFolder();
    }

private:
    struct Level {
        explicit Level(size_t widePathLength) : length(widePathLength) {}
        size_t length;
        bool identityRead = false;
        bool identityKnown = false;
        FolderIdentity identity;
    };

    // Precondition: path_ and widePath_ hold the folder, ending in a backslash, and its pattern fits.
    void ListFolder() {
        const size_t folderLength = path_.size();
        const size_t wideFolderLength = widePath_.size();
        widePath_ += L'*';
        WIN32_FIND_DATAW entry;
        UniqueFind find(FindFirstFileW(widePath_.c_str(), &entry));
        widePath_.resize(wideFolderLength);
        if (!find) {
            return;
        }
        do {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (!IsDotEntry(entry.cFileName)) {
                    EnterSubfolder(entry);
                    path_.resize(folderLength);
                    widePath_.resize(wideFolderLength);
                }
                continue;
            }
            if (ScanList.size() % ScanHookInterval == 0 && hook_()) {
                break;
            }
            name_.clear();
            AppendWideAsAnsi(entry.cFileName, name_);
            ScanList.Append(std::string_view(path_).substr(rootLength_, folderLength - rootLength_), name_);
        } while (FindNextFileW(find.get(), &entry));
    }

    void EnterSubfolder(const WIN32_FIND_DATAW& entry) {
        const std::wstring_view name(entry.cFileName);
        // The subfolder's pattern: its path, a backslash and "*".
        if (widePath_.size() + name.size() + 2 > kLongestPattern) {
            return;
        }
        // Its files are listed by their ANSI paths; a folder name the code page cannot hold
        // ("??????" for a Cyrillic name under Windows-1252) names no folder there.
        const std::string ansiName = WideToAnsi(name);
        if (!IsExactAnsi(name, ansiName)) {
            return;
        }
        path_ += ansiName;
        widePath_ += name;
        Level level(widePath_.size() + 1);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            level.identityRead = true;
            level.identityKnown = IdentityOf(widePath_, level.identity);
            // A link whose target cannot be told might lead back; it is not entered.
            if (!level.identityKnown || LeadsIntoCurrentPath(level.identity)) {
                return;
            }
        }
        path_ += '\\';
        widePath_ += L'\\';
        levels_.push_back(level);
        ListFolder();
        levels_.pop_back();
    }

    bool LeadsIntoCurrentPath(const FolderIdentity& target) {
        for (Level& level : levels_) {
            if (!level.identityRead) {
                level.identityRead = true;
                level.identityKnown = IdentityOf(widePath_.substr(0, level.length), level.identity);
            }
            if (level.identityKnown && level.identity == target) {
                return true;
            }
        }
        return false;
    }

    std::string path_;
    std::wstring widePath_;
    std::string name_;
    size_t rootLength_;
    const ScanHook& hook_;
    std::vector<Level> levels_;
};

}  // namespace

void ScanFolder(const std::string& folder, const ScanHook& hook) {
    TreeWalk(folder, hook).Run();
}

void FilterByTerm(std::string term) {
    MatchList.Clear();
    AppendMatches(ScanList, ScanList.size(), term, MatchList);
    MatchList.TrimTo(MatchList.size());
}
