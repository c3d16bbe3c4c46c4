#include "scan/kept_walk_win.h"

#include "base/ansi_win.h"
#include "base/file_win.h"
#include "base/handle_win.h"
#include "history/cipher_import_win.h"
#include "history/history_win.h"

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
        const std::string sealed = CipherEncrypt(record, KeptWalkKey());
        if (sealed.empty() || KeptFramedSize(KeptFrame(sealed.size())) != sealed.size()) {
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
// ended (a live write holds its file without delete sharing, so that delete fails).
void TidyKeptWalks(const std::string& folder) {
    std::vector<KeptFileStamp> files;
    std::vector<std::string> temporaries;
    ForEachFileName(folder, "*", [&](const std::string& name, const WIN32_FIND_DATAW& entry) {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            return;
        }
        if (IsKeptWalkFileName(name)) {
            files.push_back({name, (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow,
                             FileTimeCount(entry.ftLastWriteTime)});
        } else if (IsKeptWalkTemporaryName(name)) {
            temporaries.push_back(name);
        }
    });
    for (const std::string& name : KeptFilesBeyondLimits(files, kKeptFoldersLimit, kKeptBytesLimit)) {
        DeleteFileW(AnsiToWide(folder + name).c_str());
    }
    for (const std::string& name : temporaries) {
        DeleteFileW(AnsiToWide(folder + name).c_str());
    }
}

}  // namespace

std::string KeptWalksFolder() { return LocalAppDataFolder() + "plomak\\"; }

bool KeptOriginOf(const std::string& folder, KeptWalkOrigin& origin) {
    FileIdentity identity;
    if (!IdentityOf(AnsiToWide(folder), identity)) {
        return false;
    }
    origin.folder = folder;
    origin.volume = identity.volume;
    origin.index = (static_cast<uint64_t>(identity.indexHigh) << 32) | identity.indexLow;
    return true;
}

KeptWriteResult WriteKeptWalk(const std::string& keptFolder, const KeptWalkOrigin& origin, const PathStore& entries,
                              const std::vector<WalkedFolder>& folders) {
    ErrorModeGuard quiet;
    KeptWriteResult result;
    CreateFolders(keptFolder);
    const std::wstring folder = AnsiToWide(keptFolder);
    std::wstring temporary;
    // No sharing: no reader takes it for a kept walk, and no tidying deletes it meanwhile.
    UniqueFile file = CreateUniqueFile(
        [&](unsigned unique) { return folder + AnsiToWide(KeptWalkTemporaryName(unique ^ (WriteNumber() << 32))); }, 0,
        temporary);
    if (!file) {
        return result;
    }
    const bool complete = WriteRecords(file.get(), origin, entries, folders, result.bytes) &&
                          FlushFileBuffers(file.get());
    file.reset();
    const std::wstring target = folder + AnsiToWide(KeptWalkFileName(origin.folder));
    result.written = complete && MoveIntoPlace(temporary, target, true);
    if (!result.written) {
        DeleteFileW(temporary.c_str());
        result.bytes = 0;
    }
    TidyKeptWalks(keptFolder);
    return result;
}

void TouchKeptWalk(const std::string& keptFolder, const std::string& folder) {
    ErrorModeGuard quiet;
    const std::wstring path = AnsiToWide(keptFolder + KeptWalkFileName(folder));
    UniqueFile file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        SetFileTime(file.get(), nullptr, nullptr, &now);
    }
}

struct KeptWalkFile::Open {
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
    if (!KeptOriginOf(folder, open.origin)) {
        return;
    }
    // Delete sharing: another program's write may put a new file in place meanwhile; this read
    // goes on with the file it opened.
    const std::wstring path = AnsiToWide(keptFolder + KeptWalkFileName(folder));
    open.file.reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    std::string head;
    if (!open.file || !GetFileSizeEx(open.file.get(), &size) || size.QuadPart < 0 ||
        static_cast<uint64_t>(size.QuadPart) > kKeptBytesLimit) {
        return;
    }
    open.size = static_cast<uint64_t>(size.QuadPart);
    if (!open.Read(head, kKeptFileHeadSize) || !IsKeptFileHead(head)) {
        return;
    }
    open.reader = std::make_unique<KeptWalkReader>(open.origin, entries_, folders_);
    progress_ = Progress::Reading;
}

KeptWalkFile::~KeptWalkFile() = default;

void KeptWalkFile::Ignore() {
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
    if (!open.Read(frame, kKeptFrameSize)) {
        Ignore();
        return progress_;
    }
    const size_t size = KeptFramedSize(frame);
    if (size == 0 || !open.Read(sealed, size)) {
        Ignore();
        return progress_;
    }
    const std::string record = CipherDecrypt(sealed, KeptWalkKey());
    sealed = std::string();
    // Nothing of a record is used before its tag has been checked: the library gives nothing else.
    if (record.empty() || !open.reader->Take(record)) {
        Ignore();
        return progress_;
    }
    if (open.reader->Complete()) {
        // The last record ends the file.
        if (open.offset != open.size) {
            Ignore();
            return progress_;
        }
        open_.reset();
        progress_ = Progress::Read;
    }
    return progress_;
}
