#include "scan/directory_reader_win.h"

#include "base/file_win.h"

#include <winternl.h>

// Not declared by the compiler's headers.
extern "C" NTSTATUS NTAPI NtQueryFullAttributesFile(POBJECT_ATTRIBUTES attributes, PFILE_NETWORK_OPEN_INFORMATION information);

namespace {

// FAT, FAT32 and exFAT leave a folder's time alone when its entries change, and so may a file
// system that cannot be told. Asked through a handle of the folder: asked by the volume's root,
// Wine tries to read the device and complains on the console when it may not.
bool VolumeKeepsFolderTimes(HANDLE folder) {
    wchar_t fileSystem[MAX_PATH + 1];
    if (!GetVolumeInformationByHandleW(folder, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, MAX_PATH + 1)) {
        return false;
    }
    const std::wstring_view name(fileSystem);
    return !name.empty() && name.substr(0, 3) != L"FAT" && _wcsicmp(fileSystem, L"exFAT") != 0;
}

}  // namespace

uint64_t SystemTimeNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return FileTimeCount(now);
}

bool Listing::Open(const std::wstring& folder, LONGLONG* block) {
    handle_.reset(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    block_ = block;
    return handle_ && Read();
}

bool Listing::Next(ListedEntry& entry) {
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

bool Listing::Read() {
    handed_ = false;
    current_ = GetFileInformationByHandleEx(handle_.get(), FileIdBothDirectoryInfo, block_, kListingBlock)
                   ? reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(block_)
                   : nullptr;
    return current_ != nullptr;
}

FolderLook ReadFolderTimes(const std::wstring& folder, FolderFacts& facts) {
    constexpr std::wstring_view kLiteral = L"\\\\?\\";
    if (folder.compare(0, kLiteral.size(), kLiteral) != 0) {
        return LookAtFolder(folder, facts);
    }
    // The system's own name of the path: "\??\" for "\\?\", and no backslash after a folder's
    // name (the one after a drive's letter stays).
    std::wstring name = L"\\??\\" + folder.substr(kLiteral.size());
    if (name.size() > 1 && name.back() == L'\\' && name[name.size() - 2] != L':') {
        name.pop_back();
    }
    UNICODE_STRING unicode;
    unicode.Buffer = name.data();
    unicode.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    unicode.MaximumLength = unicode.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &unicode, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
    FILE_NETWORK_OPEN_INFORMATION information;
    if (name.size() * sizeof(wchar_t) > 0xFFFF || !NT_SUCCESS(NtQueryFullAttributesFile(&attributes, &information))) {
        return FolderLook::Unlistable;
    }
    facts.lastWrite = static_cast<uint64_t>(information.LastWriteTime.QuadPart);
    facts.changeTime = static_cast<uint64_t>(information.ChangeTime.QuadPart);
    facts.attributes = information.FileAttributes;
    return FolderLook::Read;
}

// The file ID comes from the file's internal index (what a listing gives as its FileId): asked
// through FileIdInfo or GetFileInformationByHandle it would come with the volume's serial number,
// which Wine reads from the volume each time.
FolderLook LookAtFolder(const std::wstring& folder, FolderFacts& facts, bool* timesKept) {
    UniqueFile handle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle) {
        return FolderLook::Unlistable;
    }
    FILE_BASIC_INFO basic;
    IO_STATUS_BLOCK status;
    FILE_INTERNAL_INFORMATION index;
    if (!GetFileInformationByHandleEx(handle.get(), FileBasicInfo, &basic, sizeof basic) ||
        !NT_SUCCESS(NtQueryInformationFile(handle.get(), &status, &index, sizeof index, FileInternalInformation))) {
        return FolderLook::Unknown;
    }
    facts.lastWrite = static_cast<uint64_t>(basic.LastWriteTime.QuadPart);
    facts.changeTime = static_cast<uint64_t>(basic.ChangeTime.QuadPart);
    facts.attributes = basic.FileAttributes;
    facts.fileId = static_cast<uint64_t>(index.IndexNumber.QuadPart);
    if (timesKept) {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(handle.get(), &info)) {
            return FolderLook::Unknown;
        }
        facts.volume = info.dwVolumeSerialNumber;
        *timesKept = VolumeKeepsFolderTimes(handle.get());
    }
    return FolderLook::Read;
}
