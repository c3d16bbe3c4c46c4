#include "scan/kept_walk_win.h"

#include "base/ansi_win.h"
#include "base/failure_note_win.h"
#include "base/file_win.h"
#include "base/handle_win.h"
#include "base/path.h"
#include "base/system_win.h"
#include "cipher/cipher_import_win.h"
#include "scan/directory_reader_win.h"

#include <windows.h>

#include <string_view>

namespace {

constexpr char kKeptWalkKey[] = PLOMAK_KEPT_WALK_KEY;
std::string_view KeptWalkKey() { return {kKeptWalkKey, sizeof kKeptWalkKey - 1}; }

// Differs between any two writes: the moment, the process, and a count within it.
uint64_t WriteNumber() {
    static uint64_t count = 0;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    FILETIME time;
    GetSystemTimeAsFileTime(&time);
    return (FileTimeCount(time) * 1000003ULL) ^ static_cast<uint64_t>(now.QuadPart) ^
           (static_cast<uint64_t>(GetCurrentProcessId()) << 40) ^ (++count << 20);
}

// Sets the kept walk's last-write time, the time it was last used, when it is a file of the
// program's own.
void MarkUsed(const std::string& path, uint64_t time) {
    const UniqueFile file = OpenOwnFile(AnsiToWide(path), FILE_WRITE_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    FILETIME used{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    if (!file || !SetFileTime(file.get(), nullptr, nullptr, &used)) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            NoteFailure("kept walk not marked as used", path, error);
        }
    }
}

// Writes the file's records into the open file; false when any does not go whole.
bool WriteRecords(HANDLE file, const KeptWalkOrigin& origin, const PathStore& entries,
                  const std::vector<WalkedFolder>& folders, uint64_t& bytes) {
    KeptWalkWriter writer(origin, entries, folders, WriteNumber());
    const std::string head = KeptFileHead();
    if (!writer.Valid() || !WriteAll(file, head)) {
        return false;
    }
    bytes = head.size();
    std::string record;
    while (writer.Next(record)) {
        const CipherResult result = CipherEncrypt(record, KeptWalkKey());
        const std::string& sealed = result.bytes;
        if (!result.Done() || KeptFramedSize(KeptFrame(sealed.size())) != sealed.size()) {
            // The note's code: the library missing, or a sealing that failed or came out too long.
            SetLastError(result.outcome == CipherResult::Outcome::NoLibrary ? ERROR_MOD_NOT_FOUND : ERROR_INVALID_DATA);
            return false;
        }
        bytes += kKeptFrameSize + sealed.size();
        if (bytes > kKeptBytesLimit || !WriteAll(file, KeptFrame(sealed.size())) || !WriteAll(file, sealed)) {
            return false;
        }
    }
    return writer.Valid();
}

// The kept walks beyond the limits go, the oldest first, and temporary files whose writes have
// ended (a live write holds its file without delete sharing, so that delete fails). Only files of
// the program's own count and go: a link under such a name is left alone, and takes no place among
// the walks kept. startedAt: the moment the write began, which a walk marked as used later than the
// clock says now (it ran ahead then) counts as, and is marked with, so that it ages from there.
void TidyKeptWalks(const std::string& folder, uint64_t startedAt) {
    std::vector<KeptFileStamp> files;
    ForEachOwnFile(folder, "*.walk", IsKeptWalkFileName, [&](const std::string& name, const WIN32_FIND_DATAW& entry) {
        files.push_back({name, (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow,
                         FileTimeCount(entry.ftLastWriteTime)});
    });
    const uint64_t now = SystemTimeNow();
    for (const KeptFileStamp& file : files) {
        if (file.written > now) {
            MarkUsed(folder + file.name, startedAt);
        }
    }
    for (const std::string& name : KeptFilesBeyondLimits(files, kKeptFoldersLimit, kKeptBytesLimit, startedAt)) {
        if (!DeleteOwnFile(AnsiToWide(folder + name))) {
            NoteFailure("kept walk beyond the limits not removed", folder + name, GetLastError());
        }
    }
    RemoveLeftovers(folder, "walk-*.tmp", IsKeptWalkTemporaryName);
}

// The folder of the kept walks, when it is one of the program's own; otherwise a note says why not.
// A folder that is not there yet is none, and needs no note.
bool OwnKeptFolder(const std::string& keptFolder) {
    DWORD error = 0;
    const std::string reason = NotOwnFolder(keptFolder, &error);
    if (reason.empty()) {
        return true;
    }
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
        NoteFailure("kept walks not used: their folder " + reason, keptFolder, error);
    }
    return false;
}

// Makes the folder of the kept walks when it is missing, and only in a folder reached by its path
// as given: no folder is made where a link on the way leads.
bool MakeKeptFolder(const std::string& keptFolder) {
    const std::string folder(WithoutTrailingBackslashes(keptFolder));
    if (FileExists(folder)) {
        return true;
    }
    const std::string parent(FolderOf(folder));
    CreateFolders(parent);
    DWORD error = 0;
    const std::string reason = NotReachedAsGiven(parent, &error);
    if (!reason.empty()) {
        NoteFailure("kept walks not used: the folder for them " + reason, parent, error);
        return false;
    }
    const DWORD made = CreateDirectoryW(AnsiToWide(folder).c_str(), nullptr) ? ERROR_SUCCESS : GetLastError();
    if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS) {
        NoteFailure("kept walks not used: their folder cannot be made", folder, made);
        return false;
    }
    return true;
}

// The part of the root's 128-bit file ID query the origin keeps (FILE_ID_INFO, FileIdInfo: from
// Windows 8 on; the SDK's names of it need a later target than the program's).
struct RootFileId {
    ULONGLONG volumeSerialNumber;
    unsigned char fileId[16];
};
constexpr auto kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);

// The volume's GUID path for a path on it; empty when the system gives none (Wine below a Unix
// mount point that is no drive).
std::string VolumeNameOf(const std::wstring& path) {
    std::wstring mount(MAX_PATH + 1, L'\0');
    if (!GetVolumePathNameW(path.c_str(), mount.data(), static_cast<DWORD>(mount.size()))) {
        return {};
    }
    mount.resize(wcslen(mount.c_str()));
    if (mount.empty() || mount.back() != L'\\') {
        mount += L'\\';
    }
    wchar_t name[64] = {};
    return GetVolumeNameForVolumeMountPointW(mount.c_str(), name, 64) ? WideToAnsi(name) : std::string();
}

}  // namespace

std::string KeptWalksFolder() { return LocalAppDataFolder() + "plomak\\"; }

bool KeptOriginOf(const std::string& folder, KeptWalkOrigin& origin) {
    ErrorModeGuard quiet;
    const std::wstring path = AnsiToWide(folder);
    const UniqueFile root(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FileIdentity identity;
    if (!root || !IdentityOfOpenFile(root.get(), identity)) {
        return false;
    }
    origin = KeptWalkOrigin{};
    origin.folder = folder;
    origin.volume = identity.volume;
    origin.index = (static_cast<uint64_t>(identity.indexHigh) << 32) | identity.indexLow;
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (GetVolumeInformationByHandleW(root.get(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem, MAX_PATH + 1)) {
        origin.fileSystem = WideToAnsi(fileSystem);
    }
    RootFileId id{};
    if (GetFileInformationByHandleEx(root.get(), kFileIdInfo, &id, sizeof id)) {
        origin.volumeId = id.volumeSerialNumber;
        origin.rootId.assign(reinterpret_cast<const char*>(id.fileId), sizeof id.fileId);
    }
    origin.volumeName = VolumeNameOf(path);
    return true;
}

KeptWriteResult WriteKeptWalk(const std::string& keptFolder, const KeptWalkOrigin& origin, const PathStore& entries,
                              const std::vector<WalkedFolder>& folders) {
    ErrorModeGuard quiet;
    const uint64_t startedAt = SystemTimeNow();
    KeptWriteResult result;
    if (!MakeKeptFolder(keptFolder) || !OwnKeptFolder(keptFolder)) {
        return result;
    }
    const std::wstring folder = AnsiToWide(keptFolder);
    std::wstring temporary;
    // No sharing: no reader takes it for a kept walk, and no tidying deletes it meanwhile.
    UniqueFile file = CreateUniqueFile(
        [&](unsigned unique) { return folder + AnsiToWide(KeptWalkTemporaryName(unique ^ (WriteNumber() << 32))); }, 0,
        temporary);
    if (!file) {
        NoteFailure("kept walk not written: no temporary file", keptFolder, GetLastError());
        return result;
    }
    const bool complete = WriteRecords(file.get(), origin, entries, folders, result.bytes) &&
                          FlushFileBuffers(file.get());
    const DWORD writeError = complete ? ERROR_SUCCESS : GetLastError();
    file.reset();
    const std::wstring target = folder + AnsiToWide(KeptWalkFileName(origin.folder));
    if (!complete) {
        NoteFailure("kept walk not written", temporary, writeError);
    } else if (!MoveIntoPlace(temporary, target, true)) {
        NoteFailure("kept walk not put in place", target, GetLastError());
    } else {
        result.written = true;
    }
    if (!result.written) {
        DeleteOwnFile(temporary);
        result.bytes = 0;
    }
    TidyKeptWalks(keptFolder, startedAt);
    return result;
}

void TouchKeptWalk(const std::string& keptFolder, const std::string& folder) {
    ErrorModeGuard quiet;
    if (OwnKeptFolder(keptFolder)) {
        MarkUsed(keptFolder + KeptWalkFileName(folder), SystemTimeNow());
    }
}

struct KeptWalkFile::Open {
    std::string path;
    UniqueFile file;
    uint64_t size = 0;
    uint64_t offset = 0;
    KeptWalkOrigin origin;
    std::unique_ptr<KeptWalkReader> reader;

    // Exactly count bytes, or false.
    bool Read(std::string& bytes, size_t count) {
        if (count > size - offset) {
            return false;
        }
        bytes.resize(count);
        DWORD read = 0;
        if (count > 0 && (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(count), &read, nullptr) || read != count)) {
            return false;
        }
        offset += count;
        return true;
    }
};

KeptWalkFile::KeptWalkFile(const std::string& keptFolder, const std::string& folder) : open_(std::make_unique<Open>()) {
    ErrorModeGuard quiet;
    Open& open = *open_;
    open.path = keptFolder + KeptWalkFileName(folder);
    if (!OwnKeptFolder(keptFolder)) {
        return;
    }
    if (!KeptOriginOf(folder, open.origin)) {
        NoteFailure("kept walk not read: where the folder leads cannot be told", folder, GetLastError());
        return;
    }
    // Delete sharing: another program's write may put a new file in place meanwhile; this read
    // goes on with the file it opened.
    open.file = OpenOwnFile(AnsiToWide(open.path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            FILE_FLAG_SEQUENTIAL_SCAN);
    if (!open.file) {
        const DWORD error = GetLastError();
        if (error == ERROR_CANT_ACCESS_FILE) {
            NoteFailure("kept walk ignored: its name holds no file of the program's own", open.path, error);
        } else if (error != ERROR_FILE_NOT_FOUND) {
            NoteFailure("kept walk not read", open.path, error);
        }
        return;
    }
    LARGE_INTEGER size{};
    std::string head;
    if (!GetFileSizeEx(open.file.get(), &size) || size.QuadPart < 0 ||
        static_cast<uint64_t>(size.QuadPart) > kKeptBytesLimit) {
        NoteFailure("kept walk ignored: larger than any kept walk", open.path);
        return;
    }
    open.size = static_cast<uint64_t>(size.QuadPart);
    if (!open.Read(head, kKeptFileHeadSize) || !IsKeptFileHead(head)) {
        NoteFailure("kept walk ignored: not of this format version", open.path);
        return;
    }
    open.reader = std::make_unique<KeptWalkReader>(open.origin, entries_, folders_);
    progress_ = Progress::Reading;
}

KeptWalkFile::~KeptWalkFile() = default;

void KeptWalkFile::Ignore(const char* why) {
    NoteFailure(std::string("kept walk ignored: ") + why, open_->path);
    progress_ = Progress::Ignored;
    open_.reset();
    entries_.Clear();
    folders_.clear();
    folders_.shrink_to_fit();
}

KeptWalkFile::Progress KeptWalkFile::Advance() {
    if (progress_ != Progress::Reading) {
        return progress_;
    }
    ErrorModeGuard quiet;
    Open& open = *open_;
    std::string frame;
    std::string sealed;
    const size_t size = open.Read(frame, kKeptFrameSize) ? KeptFramedSize(frame) : 0;
    if (size == 0 || !open.Read(sealed, size)) {
        Ignore("cut short, or a record's frame damaged");
        return progress_;
    }
    const CipherResult record = CipherDecrypt(sealed, KeptWalkKey());
    sealed = std::string();
    // Nothing of a record is used before its tag has been checked: the library gives nothing else.
    if (record.outcome == CipherResult::Outcome::NoLibrary) {
        Ignore("no cipher library to open it");
        return progress_;
    }
    if (!record.Done()) {
        Ignore("a record does not verify");
        return progress_;
    }
    if (!open.reader->Take(record.bytes)) {
        Ignore("made for another folder or volume, or not as the writer makes it");
        return progress_;
    }
    if (open.reader->Complete()) {
        // The last record ends the file.
        if (open.offset != open.size) {
            Ignore("more after its last record");
            return progress_;
        }
        open_.reset();
        progress_ = Progress::Read;
    }
    return progress_;
}
