/*
 * Makes, inspects and removes real files, folders and links on disk for scans to run against, and
 * gives tests a window that reports posted messages. A test starts with FreshFolder and fills the
 * folder through MakeFile, MakeNamedFile or MakeLink; setup steps that go wrong mostly surface as
 * exceptions from Require. Unix links are made and removed by starting ln or rm and then polling
 * the disk, so those calls return only once the change shows. MakeLink, LinkStillThere and
 * RemoveLink must be given the same kind, link path and target, because a link that leads nowhere
 * needs its target made again before it can be seen.
 */
#include "tests/scan/test_files_win.h"

#include "base/ansi_win.h"
#include "base/file_win.h"
#include "base/handle_win.h"

#include <winioctl.h>

#include <cstring>
#include <stdexcept>

namespace testfiles {
namespace {

std::wstring Wide(const std::string& ansi) {
    // MultiByteToWideChar fails on a length of 0, so an empty string is answered before the call.
    if (ansi.empty()) {
        return {};
    }
    // The first call only measures. Because the byte count is passed instead of -1, the length has
    // no terminator in it and the string gets exactly its own characters.
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), length);
    return wide;
}

// The form of a path that the system takes at any length.
std::wstring LongForm(const std::string& path) { return L"\\\\?\\" + Wide(path); }

// Adds the thread's last error number to the message, so it should directly follow the system call
// it checks: another call in between may change that number.
void Require(bool condition, const std::string& what) {
    if (!condition) {
        throw std::runtime_error(what + " (error " + std::to_string(GetLastError()) + ")");
    }
}

void ListInto(const std::string& folder, const std::string& relative, std::vector<std::string>& out) {
    WIN32_FIND_DATAA entry;
    const UniqueFind find(FindFirstFileA((folder + "*").c_str(), &entry));
    if (!find) {
        return;
    }
    // FindFirstFileA has already filled in the first entry, so it is handled before FindNextFileA
    // is asked for another.
    do {
        const std::string name = entry.cFileName;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            // A link to a file is listed like a file, whereas a folder that is a reparse point is
            // neither listed nor entered, which keeps the walk from looping.
            out.push_back(relative + name);
        } else if (name != "." && name != ".." && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            ListInto(folder + name + "\\", relative + name + "\\", out);
        }
    } while (FindNextFileA(find.get(), &entry));
}

}  // namespace

std::string FreshFolder(const std::string& name) {
    const std::string path = e2e::ScratchFolder() + "\\" + name;
    // What an earlier use of the name left behind goes first, so the listing of the new folder
    // holds only what the test puts there.
    RemoveTree(path);
    MakeFolder(path);
    return path;
}

void MakeFolder(const std::string& path) {
    // The search starts at index 3 to step over the drive root. For Z:\a\b the first backslash
    // found is at 4, so Z:\a is made here and Z:\a\b after the loop. Results are ignored because a
    // parent often exists already.
    for (size_t slash = path.find('\\', 3); slash != std::string::npos; slash = path.find('\\', slash + 1)) {
        CreateDirectoryW(LongForm(path.substr(0, slash)).c_str(), nullptr);
    }
    CreateDirectoryW(LongForm(path).c_str(), nullptr);
    // Success is judged by what is there now and not by CreateDirectoryW, which also fails when
    // the folder exists. A file of that name still counts as a failure.
    const DWORD attributes = GetFileAttributesW(LongForm(path).c_str());
    Require(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY), "cannot make " + path);
}

void MakeFile(const std::string& path, std::string_view bytes) {
    MakeFolder(path.substr(0, path.rfind('\\')));
    // CREATE_ALWAYS empties a file that exists, so a second call replaces the content.
    HANDLE file = CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    Require(file != INVALID_HANDLE_VALUE, "cannot make " + path);
    DWORD written = 0;
    // With no bytes WriteFile is skipped and written stays 0, which still matches the size checked
    // below.
    const BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // Closed before the check, so that an exception does not leave the file open with sharing
    // denied.
    CloseHandle(file);
    Require(ok && written == bytes.size(), "cannot write " + path);
}

void MakeNamedFile(const std::wstring& folder, const std::string& relativeUtf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, relativeUtf8.data(), static_cast<int>(relativeUtf8.size()),
                                           nullptr, 0);
    std::wstring relative(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, relativeUtf8.data(), static_cast<int>(relativeUtf8.size()), relative.data(),
                        length);
    const std::wstring path = L"\\\\?\\" + folder + relative;
    for (size_t slash = path.find(L'\\', 4 + folder.size()); slash != std::wstring::npos;
         slash = path.find(L'\\', slash + 1)) {
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    }
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    Require(file != INVALID_HANDLE_VALUE, "cannot make " + relativeUtf8);
    CloseHandle(file);
}

std::string UnixPath(const std::string& windowsPath) {
    // The scratch folder lies on drive Z:, which is the Unix root.
    Require(windowsPath.size() > 2 && (windowsPath[0] == 'Z' || windowsPath[0] == 'z') && windowsPath[1] == ':',
            "not on drive Z: " + windowsPath);
    // Dropping the two characters of the drive leaves the leading backslash, which becomes the
    // Unix root: Z:\tmp\a gives /tmp/a.
    std::string unix = windowsPath.substr(2);
    for (char& c : unix) {
        c = c == '\\' ? '/' : c;
    }
    return unix;
}

// Taken by value because CreateProcessA wants a command line it may write to. True means only that
// the program started; closing the handles neither stops it nor waits for it.
bool StartUnixProgram(std::string command) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

FILETIME FileTimeFromNow(long long seconds) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // A FILETIME counts steps of 100 ns in two 32-bit halves, so the sum is done on the joined
    // 64-bit value. One second is 10,000,000 steps; for -3600 the unsigned addition wraps round
    // and takes off 36,000,000,000.
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart += static_cast<ULONGLONG>(seconds * 10000000LL);
    return {time.LowPart, time.HighPart};
}

namespace {

// Wine cannot wait for a Unix program: polls until the path is there (or gone).
void RunUnixUntil(const std::string& command, const std::string& path, bool there) {
    Require(StartUnixProgram(command), "cannot start " + command);
    // Up to 1000 looks with 10 ms between them, so at least about ten seconds pass before the wait
    // is given up as failed.
    for (int i = 0; i < 1000; ++i) {
        WIN32_FIND_DATAW entry;
        const bool found = UniqueFind(FindFirstFileW(LongForm(path).c_str(), &entry)).valid();
        if (found == there) {
            return;
        }
        Sleep(10);
    }
    Require(false, (there ? "nothing at " : "still there: ") + path);
}

}  // namespace

void MakeUnixLink(const std::string& linkPath, const std::string& target) {
    // The wait ends as soon as something is at linkPath, so the path must be free beforehand. The
    // quotes let both paths contain spaces.
    RunUnixUntil("Z:\\bin\\ln -s \"" + target + "\" \"" + UnixPath(linkPath) + "\"", linkPath, true);
}

void RemoveUnixLink(const std::string& linkPath) {
    RunUnixUntil("Z:\\bin\\rm -f \"" + UnixPath(linkPath) + "\"", linkPath, false);
}

const char* LinkKindName(LinkKind kind) {
    switch (kind) {
    case LinkKind::ToFile: return "a link to a file";
    case LinkKind::ToFolder: return "a link to a folder";
    case LinkKind::LeadingNowhere: return "a link that leads nowhere";
    case LinkKind::Junction: return "a junction";
    }
    return "";
}

namespace {

// A junction's reparse data: the tag, the substitute name (\??\ and the target) and the print name.
bool MakeJunction(const std::string& linkPath, const std::string& target) {
    const std::wstring print = Wide(target);
    const std::wstring substitute = L"\\??\\" + print;
    std::vector<unsigned char> data(20 + (substitute.size() + print.size() + 2) * sizeof(wchar_t));
    // Writes the low byte first, as the reparse data wants its 16-bit fields.
    auto put16 = [&](size_t at, size_t value) {
        data[at] = static_cast<unsigned char>(value);
        data[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(data.data(), &tag, sizeof tag);
    put16(4, data.size() - 8);
    // Name offsets count from byte 16, where the names begin, and lengths leave out the
    // terminators. For the target Z:\t (4 characters) the substitute name has 8: offset 0 and
    // length 16, then the print name at offset 18, past the terminator, with length 8.
    put16(8, 0);
    put16(10, substitute.size() * sizeof(wchar_t));
    put16(12, (substitute.size() + 1) * sizeof(wchar_t));
    put16(14, print.size() * sizeof(wchar_t));
    std::memcpy(data.data() + 16, substitute.c_str(), substitute.size() * sizeof(wchar_t));
    std::memcpy(data.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(), print.size() * sizeof(wchar_t));
    // A junction is an ordinary empty folder that is then given reparse data, so the folder has to
    // be made first.
    if (!CreateDirectoryW(Wide(linkPath).c_str(), nullptr)) {
        return false;
    }
    // The inner block closes the folder's handle before the clean-up below; while it is open
    // without delete sharing, RemoveDirectoryW would fail.
    bool made = false;
    {
        // Backup semantics are what let CreateFileW open a folder at all.
        const UniqueFile folder(CreateFileW(Wide(linkPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING,
                                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        DWORD returned = 0;
        made = folder && DeviceIoControl(folder.get(), FSCTL_SET_REPARSE_POINT, data.data(),
                                         static_cast<DWORD>(data.size()), nullptr, 0, &returned, nullptr);
    }
    if (!made) {
        RemoveDirectoryW(Wide(linkPath).c_str());
    }
    return made;
}

}  // namespace

bool MakeLink(LinkKind kind, const std::string& linkPath, const std::string& target) {
    switch (kind) {
    case LinkKind::ToFile:
        MakeFile(target, "a user's own file");
        MakeUnixLink(linkPath, UnixPath(target));
        return true;
    case LinkKind::ToFolder:
        MakeFile(target + "\\inside.txt", "a user's file in a user's folder");
        MakeUnixLink(linkPath, UnixPath(target));
        return true;
    case LinkKind::LeadingNowhere:
        // Wine shows a link only while it leads somewhere: made to a file that then goes.
        MakeFile(target, "soon gone");
        MakeUnixLink(linkPath, UnixPath(target));
        // Safe in this order only because MakeUnixLink has already waited for the link to show;
        // with the target gone earlier, that wait would never see it.
        Require(DeleteFileA(target.c_str()), "cannot delete " + target);
        return true;
    case LinkKind::Junction:
        MakeFile(target + "\\inside.txt", "a user's file in a user's folder");
        return MakeJunction(linkPath, target);
    }
    return false;
}

// The target of a link that leads nowhere is made again first. Otherwise the link would look gone
// at once and the wait for rm would end before rm had run. For the other kinds the target is left
// in place.
void RemoveLink(LinkKind kind, const std::string& linkPath, const std::string& target) {
    if (kind == LinkKind::Junction) {
        // Removing a junction as a folder takes away the junction alone and leaves the target's
        // content.
        RemoveDirectoryA(linkPath.c_str());
        return;
    }
    if (kind == LinkKind::LeadingNowhere) {
        MakeFile(target, "soon gone");
    }
    RemoveUnixLink(linkPath);
    if (kind == LinkKind::LeadingNowhere) {
        DeleteFileA(target.c_str());
    }
}

bool LinkStillThere(LinkKind kind, const std::string& linkPath, const std::string& target) {
    if (kind == LinkKind::LeadingNowhere) {
        MakeFile(target, "soon gone");
    }
    // Looked at while the target exists; the target is deleted again only afterwards, which
    // restores the state the test had.
    const bool there = LeadsElsewhere(Wide(linkPath));
    if (kind == LinkKind::LeadingNowhere) {
        DeleteFileA(target.c_str());
    }
    return there;
}

std::string Fingerprint(const std::string& path) {
    // Asks for attributes only and shares everything, so that it gets along with other open
    // handles. Backup semantics let the same call open folders.
    const UniqueFile handle(CreateFileW(LongForm(path).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FILE_BASIC_INFO basic{};
    if (!handle || !GetFileInformationByHandleEx(handle.get(), FileBasicInfo, &basic, sizeof basic)) {
        return {};
    }
    std::string print = "attributes " + std::to_string(basic.FileAttributes) + ", made " +
                        std::to_string(basic.CreationTime.QuadPart) + ", written " +
                        std::to_string(basic.LastWriteTime.QuadPart) + ", changed " +
                        std::to_string(basic.ChangeTime.QuadPart) + ": ";
    if (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // PlainListing returns files at every depth, such as a\x.mp3, so each recursive call here
        // is for a file. Subfolders show only through the files below them, not by their own
        // times.
        for (const std::string& name : PlainListing(path + "\\")) {
            print += name + (" " + Fingerprint(path + "\\" + name)) + "; ";
        }
    } else {
        print += ReadFileBytes(path);
    }
    return print;
}

std::vector<std::string> PlainListing(const std::string& folder) {
    std::vector<std::string> out;
    ListInto(folder, "", out);
    return out;
}

MessageProbe::MessageProbe(std::function<void(UINT)> onMessage) : onMessage_(std::move(onMessage)) {
    // A window class can be registered only once per process, so the static runs this for the
    // first probe and later probes reuse the result.
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "PlomakMessageProbe";
        return RegisterClassA(&windowClass) != 0;
    }();
    Require(registered, "cannot register the probe class");
    // Passing this as the creation parameter is how Procedure finds the object. onMessage_ is set
    // before this point, since messages already arrive during creation.
    window_ = CreateWindowExA(0, "PlomakMessageProbe", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), this);
    Require(window_ != nullptr, "cannot make the probe window");
}

MessageProbe::~MessageProbe() { DestroyWindow(window_); }

void MessageProbe::Post(UINT message) const { PostMessageA(window_, message, 0, 0); }

LRESULT CALLBACK MessageProbe::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Null for messages that come before WM_NCCREATE, which therefore get the default handling.
    auto* probe = reinterpret_cast<MessageProbe*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Only the range from WM_APP (0x8000) to 0xBFFF reaches the callback; registered messages
    // start at 0xC000. WM_APP + 1 is reported, while WM_TIMER is not.
    if (probe && message >= WM_APP && message < 0xC000) {
        probe->onMessage_(message);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool DrainMessages() {
    bool any = false;
    MSG msg;
    // Messages are taken out but not dispatched, so one posted to a probe is dropped here without
    // its callback running.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        any = true;
    }
    return any;
}

void AgeFolders(const std::string& root) {
    const FILETIME past = FileTimeFromNow(-3600);
    // A std::function, captured by reference, so that the lambda can call itself. Folder paths
    // must end in a backslash, as "*" and names are appended directly.
    std::function<void(const std::wstring&)> age = [&](const std::wstring& folder) {
        WIN32_FIND_DATAW entry;
        UniqueFind find(FindFirstFileW((folder + L"*").c_str(), &entry));
        while (find) {
            const std::wstring name = entry.cFileName;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L".." &&
                !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                age(folder + name + L"\\");
            }
            if (!FindNextFileW(find.get(), &entry)) {
                break;
            }
        }
        // Reached even when the listing could not be opened, and after the subfolders are done, so
        // root is the last folder set.
        UniqueFile handle(CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        Require(handle && SetFileTime(handle.get(), nullptr, nullptr, &past), "cannot set the time of a folder");
    };
    age(AnsiToWide(root));
}

FILETIME LastWriteOf(const std::string& folder) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    Require(GetFileAttributesExA(folder.c_str(), GetFileExInfoStandard, &data), "cannot read the time of " + folder);
    return data.ftLastWriteTime;
}

void SetLastWrite(const std::string& folder, const FILETIME& time) {
    UniqueFile handle(CreateFileA(folder.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // The null arguments leave the creation and last-access times as they are.
    Require(handle && SetFileTime(handle.get(), nullptr, nullptr, &time), "cannot set the time of " + folder);
}

void WithTimesPutBack(const std::string& root, const std::vector<std::string>& folders,
                      const std::function<void()>& change) {
    // Times are kept in the order of folders, so index i matches in both loops. Names are joined
    // to root directly: root ends in a backslash, and an empty name means root itself. Each folder
    // must exist both before and after change, and if change throws, no time is put back.
    std::vector<FILETIME> times;
    for (const std::string& folder : folders) {
        times.push_back(LastWriteOf(root + folder));
    }
    change();
    for (size_t i = 0; i < folders.size(); ++i) {
        SetLastWrite(root + folders[i], times[i]);
    }
}

}  // namespace testfiles
