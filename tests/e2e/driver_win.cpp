/*
 * Drives a real program from outside, as a user would: copies it into a folder, starts it, finds
 * its windows, sends system-wide mouse and keyboard input, and reads back texts, styles and
 * pixels. A started process is known by its pid, which the window searches take; the window they
 * return then goes to the input and reading helpers. Input lands wherever the foreground and the
 * pointer are, so a window has to be in front before keys are sent. Waiting is done by polling
 * against the tick count, since the other process reports nothing by itself.
 */
#include "tests/e2e/driver_win.h"

#include "base/handle_win.h"
#include "ui/main_dialog_win.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace e2e {

namespace {

// Builds an environment block from ours with the given variables replaced or added.
std::vector<char> EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::string> entries;
    if (char* block = GetEnvironmentStringsA()) {
        // The block is a run of zero-terminated strings closed by an empty one, so each step skips
        // a string and its terminator.
        for (const char* p = block; *p; p += std::strlen(p) + 1) {
            entries.emplace_back(p);
        }
        FreeEnvironmentStringsA(block);
    }
    for (const auto& [name, value] : changes) {
        // With "=" in the prefix, changing PATH leaves PATHEXT alone. The comparison ignores case
        // because Windows treats variable names that way.
        const std::string prefix = name + "=";
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const std::string& e) {
                                         return _strnicmp(e.c_str(), prefix.c_str(), prefix.size()) == 0;
                                     }),
                      entries.end());
        entries.push_back(prefix + value);
    }
    std::vector<char> result;
    for (const std::string& e : entries) {
        result.insert(result.end(), e.begin(), e.end());
        result.push_back('\0');
    }
    // The second zero in a row ends the block; without it CreateProcessA would read on past the
    // buffer.
    result.push_back('\0');
    return result;
}

// One SendInput call keeps the batch together, with no other input between its events. It returns
// before the target has handled them, hence the short pause.
void SendInputs(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Sleep(20);
}

bool WriteBmp(const std::string& path, HDC source, int x, int y, int width, int height) {
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) {
        DeleteDC(memory);
        return false;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
    // GDI may batch drawing calls; the pixels are read straight from memory below, so the blit
    // must have finished first.
    GdiFlush();
    // Rows of a BMP are padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 +
    // 3) & ~3 gives 16.
    const DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) & ~3u);
    const DWORD imageSize = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + imageSize;
    info.bmiHeader.biSizeImage = imageSize;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    bytes.append(static_cast<const char*>(bits), imageSize);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return WriteFileBytes(path, bytes);
}

}  // namespace

// The condition is tested before the clock, so it runs at least once even with a timeout of 0. The
// unsigned difference stays right when the tick count wraps round.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD stepMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) {
            return true;
        }
        if (GetTickCount() - start >= timeoutMs) {
            // A last look after the deadline catches a change made during the final sleep or while
            // the condition itself was slow.
            return condition();
        }
        Sleep(stepMs);
    }
}

// The macro has to be a string literal, as it is joined to "Z:" at compile time; its forward
// slashes become backslashes afterwards.
std::string BuiltProgramFolder() {
    std::string folder = "Z:" PLOMAK_BIN_DIR;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder;
}

std::string LocalAppData() {
    // The wide form: under UTF-8 the ANSI one holds no more than 260 bytes.
    wchar_t wide[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, wide);
    // One UTF-16 unit takes at most three bytes in UTF-8, so the longest path that fits the wide
    // buffer fits here too.
    char buffer[MAX_PATH * 3] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, sizeof buffer, nullptr, nullptr);
    std::string folder = buffer;
    folder += '\\';
    return folder;
}

std::string RoamingAppData() {
    std::string folder = LocalAppData();
    CharLowerBuffA(folder.data(), static_cast<DWORD>(folder.size()));
    const std::string from = "\\local\\", to = "\\roaming\\";
    for (size_t at = folder.find(from); at != std::string::npos; at = folder.find(from, at + to.size())) {
        folder.replace(at, from.size(), to);
    }
    return folder;
}

std::string ShortWaitProgramFolder() {
    std::string folder = "Z:" PLOMAK_BIN_DIR "-short-wait";
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder;
}

Program::Program(const std::string& folder, const std::string& built) : folder_(folder) {
    MakeFolders(folder_);
    CopyFileA((built + "\\plomak.exe").c_str(), ExePath().c_str(), FALSE);
    const std::string library = built + "\\AES256.DLL";
    // A build without the library is accepted; the program then simply has none beside it.
    if (PathExists(library)) {
        CopyFileA(library.c_str(), (folder_ + "\\AES256.DLL").c_str(), FALSE);
    }
}

// Takes the library from the standard build folder, whichever folder the program itself was copied
// from.
bool Program::PlaceCipherBeside() const {
    return CopyFileA((BuiltProgramFolder() + "\\AES256.DLL").c_str(), (folder_ + "\\AES256.DLL").c_str(), FALSE) != FALSE;
}

// Copies nothing: the folder must already hold the executable that Start will run.
Program::Program(const std::string& folder, AsFound) : folder_(folder) {}

Program::~Program() {
    // Kill works through the process handle, so it has to come before the handle is closed.
    Kill();
    if (process_) {
        CloseHandle(process_);
    }
}

bool Program::Start(const std::string& tail, const std::string& currentDirectory,
                    const std::vector<std::pair<std::string, std::string>>& environment) {
    // The quotes keep a path with spaces together as the first argument.
    return StartRaw("\"" + ExePath() + "\" " + tail, currentDirectory, environment);
}

bool Program::StartRaw(const std::string& rawCommandLine, const std::string& currentDirectory,
                       const std::vector<std::pair<std::string, std::string>>& environment) {
    // CreateProcessA takes a writable buffer, so the command line is copied and given its own
    // terminator.
    std::vector<char> commandLine(rawCommandLine.begin(), rawCommandLine.end());
    commandLine.push_back('\0');
    std::vector<char> block;
    // With no changes asked for, the block stays empty and a null pointer is passed, which lets
    // the child inherit this process's environment.
    if (!environment.empty()) {
        block = EnvironmentBlock(environment);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // The executable is named separately, so the raw command line may begin with anything without
    // changing which program runs.
    if (!CreateProcessA(ExePath().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        block.empty() ? nullptr : block.data(),
                        currentDirectory.empty() ? nullptr : currentDirectory.c_str(), &startup, &info)) {
        return false;
    }
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    pid_ = info.dwProcessId;
    return true;
}

bool Program::Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

// The exit code is written only once the process has ended; on a timeout the caller's value stays
// as it was. The handle remains open, so the call can be repeated.
bool Program::WaitExit(DWORD timeoutMs, DWORD* exitCode) {
    if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) {
        return false;
    }
    if (exitCode) {
        GetExitCodeProcess(process_, exitCode);
    }
    return true;
}

void Program::Kill() {
    if (Running()) {
        TerminateProcess(process_, 1);
        // TerminateProcess only starts the ending. Waiting for it lets a caller go on to replace
        // or delete the program's files.
        WaitForSingleObject(process_, 10000);
    }
}

// Looks only at visible top-level windows of the process. A null class or title matches anything;
// otherwise the whole text must be equal, including case.
HWND FindTopWindow(DWORD pid, const char* className, const char* title) {
    struct Search {
        DWORD pid;
        const char* className;
        const char* title;
        HWND found;
    } search{pid, className, title, nullptr};
    // The callback captures nothing, as EnumWindows needs a plain function pointer, so the
    // criteria and the result travel through the LPARAM. Returning FALSE stops at the first match.
    EnumWindows(
        [](HWND window, LPARAM lParam) WINAPI -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != s->pid || !IsWindowVisible(window)) {
                return TRUE;
            }
            if (s->className && ClassOf(window) != s->className) {
                return TRUE;
            }
            if (s->title && WindowText(window) != s->title) {
                return TRUE;
            }
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForTopWindow(DWORD pid, const char* className, const char* title, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindTopWindow(pid, className, title)) != nullptr; }, timeoutMs);
    return found;
}

HWND WaitForMainDialog(DWORD pid, DWORD timeoutMs) {
    // Message boxes share the dialog class "#32770", so the title is what tells the main dialog
    // apart.
    return WaitForTopWindow(pid, "#32770", "plomak (quellaby)", timeoutMs);
}

// The dialog may be visible before its controls exist, so the term box is waited for as well. Each
// wait has the full timeout, so the call can take about twice that long.
HWND WaitForReadyDialog(DWORD pid, DWORD timeoutMs) {
    HWND dialog = WaitForMainDialog(pid, timeoutMs);
    if (!dialog || !WaitUntil([&] { return GetDlgItem(dialog, IdTermBox) != nullptr; }, timeoutMs)) {
        return nullptr;
    }
    BringToFront(dialog);
    return dialog;
}

std::string WindowText(HWND window) {
    // An edit field keeps its text itself and is asked for it; every other window's text is read
    // from what the system keeps, which needs no answer from a program that may be busy in a pause.
    if (_stricmp(ClassOf(window).c_str(), "Edit") == 0) {
        DWORD_PTR length = 0;
        if (SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &length)) {
            // WM_GETTEXT counts the terminator in the buffer size, hence one more than the length.
            std::string text(length + 1, '\0');
            DWORD_PTR copied = 0;
            if (SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                                    SMTO_ABORTIFHUNG, 1000, &copied)) {
                // The text can change between the two messages; the smaller count drops the
                // terminator and any unused tail.
                text.resize(std::min<size_t>(copied, length));
                return text;
            }
        }
        return {};
    }
    std::string text(65536, '\0');
    const int got = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

std::string ClassOf(HWND window) {
    char name[256];
    const int got = GetClassNameA(window, name, sizeof name);
    return std::string(name, got > 0 ? static_cast<size_t>(got) : 0);
}

// A missing control gives a result whose window is null, so callers can test for that.
ControlInfo Control(HWND dialog, int id) {
    ControlInfo info;
    info.window = GetDlgItem(dialog, id);
    if (!info.window) {
        return info;
    }
    info.className = ClassOf(info.window);
    info.text = WindowText(info.window);
    info.style = static_cast<DWORD>(GetWindowLongA(info.window, GWL_STYLE));
    info.exStyle = static_cast<DWORD>(GetWindowLongA(info.window, GWL_EXSTYLE));
    GetWindowRect(info.window, &info.rect);
    // The rectangle is treated as two points, turning screen coordinates into the dialog's client
    // coordinates, which Click expects.
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&info.rect), 2);
    info.enabled = IsWindowEnabled(info.window) != FALSE;
    info.visible = IsWindowVisible(info.window) != FALSE;
    return info;
}

// Direct children only, in Z order from the top.
std::vector<HWND> Children(HWND window) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

RECT ClientSize(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

POINT ClientToScreenPoint(HWND window, int x, int y) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    return point;
}

void BringToFront(HWND window) {
    HWND top = GetAncestor(window, GA_ROOT);
    if (GetForegroundWindow() != top) {
        SetForegroundWindow(top);
        // The switch to another process's window may not be complete when SetForegroundWindow
        // returns. After 2 s the call gives up without telling the caller.
        WaitUntil([&] { return GetForegroundWindow() == top; }, 2000);
    }
}

void MoveMouse(HWND window, int x, int y) {
    const POINT at = ClientToScreenPoint(window, x, y);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Absolute moves use a 65536-step scale across the primary screen. Adding half the width
    // rounds to the nearest step: x = 5 on a width of 1920 gives (327680 + 960) / 1920 = 171,
    // where plain division would give 170.
    move.mi.dx = static_cast<LONG>((at.x * 65536 + width / 2) / width);
    move.mi.dy = static_cast<LONG>((at.y * 65536 + height / 2) / height);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInputs({move});
}

// The window comes forward first, or the click could land on one that covers it. The button events
// carry no position and act where the pointer was just put.
void Click(HWND window, int x, int y) {
    BringToFront(window);
    MoveMouse(window, x, y);
    INPUT down{}, up{};
    down.type = up.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInputs({down, up});
}

POINT ControlCentre(HWND dialog, int id) {
    const ControlInfo control = Control(dialog, id);
    return {(control.rect.left + control.rect.right) / 2, (control.rect.top + control.rect.bottom) / 2};
}

void ClickControl(HWND dialog, int id) {
    const POINT centre = ControlCentre(dialog, id);
    Click(dialog, centre.x, centre.y);
}

INPUT KeyInput(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    // These keys share scan codes with the numeric keypad; the extended flag marks them as the
    // separate ones.
    switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT:
    case VK_HOME: case VK_END: case VK_INSERT: case VK_DELETE:
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        break;
    default:
        break;
    }
    return input;
}

void KeyDown(WORD vk) { SendInputs({KeyInput(vk, false)}); }
void KeyUp(WORD vk) { SendInputs({KeyInput(vk, true)}); }
void PressKey(WORD vk) { SendInputs({KeyInput(vk, false), KeyInput(vk, true)}); }

// Alt goes down first and comes up last, so that both events of the other key happen while it is
// held. PressKeyWithShift nests its keys the same way.
void PressKeyWithAlt(WORD vk) {
    SendInputs({KeyInput(VK_MENU, false), KeyInput(vk, false), KeyInput(vk, true), KeyInput(VK_MENU, true)});
}

void PressKeyWithShift(WORD vk) {
    SendInputs({KeyInput(VK_SHIFT, false), KeyInput(vk, false), KeyInput(vk, true), KeyInput(VK_SHIFT, true)});
}

void TypeText(std::string_view ascii) {
    for (char c : ascii) {
        // The low byte is the key and bit 0 of the high byte means Shift: on a US layout 'A' gives
        // 0x0141, so key 0x41 is pressed with Shift.
        const SHORT scan = VkKeyScanA(c);
        const WORD vk = LOBYTE(scan);
        if (HIBYTE(scan) & 1) {
            PressKeyWithShift(vk);
        } else {
            PressKey(vk);
        }
    }
}

bool PutOnClipboard(const std::wstring& text) {
    if (!OpenClipboard(nullptr)) {
        return false;
    }
    EmptyClipboard();
    // The size includes the terminator that CF_UNICODETEXT requires: with two-byte units, "ab"
    // takes 6 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool placed = false;
    if (memory) {
        memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        // Once this succeeds the system owns the memory, so it is freed here only on failure.
        placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!placed) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
    return placed;
}

// Each UTF-16 unit is sent as its own press and release with no virtual key, independent of the
// keyboard layout. A character outside the basic plane therefore goes as two such pairs.
void TypeUnicode(std::wstring_view text) {
    for (const wchar_t unit : text) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wScan = unit;
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInputs({down, up});
    }
}

// Asks for the cursor shown on screen, whichever process set it; GetCursor would tell only of this
// thread's.
HCURSOR CurrentCursor() {
    CURSORINFO info{};
    info.cbSize = sizeof info;
    GetCursorInfo(&info);
    return info.hCursor;
}

COLORREF Pixel(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// Copies the area in one blit instead of asking for each pixel. The result runs row by row from
// the top, so (x, y) within the rectangle is at y * width + x. An empty rectangle or a failed
// bitmap gives an empty vector.
std::vector<COLORREF> Pixels(HWND window, const RECT& rect) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<COLORREF> pixels;
    if (width <= 0 || height <= 0) {
        return pixels;
    }
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
        GdiFlush();
        const auto* quad = static_cast<const RGBQUAD*>(bits);
        pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        // At 32 bits a pixel the rows have no padding, so one running index covers them all. RGB
        // puts the channels in COLORREF order, comparable with what Pixel returns.
        for (int i = 0; i < width * height; ++i) {
            pixels.push_back(RGB(quad[i].rgbRed, quad[i].rgbGreen, quad[i].rgbBlue));
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return pixels;
}

bool SaveScreenshot(const std::string& bmpPath) {
    HDC screen = GetDC(nullptr);
    const bool ok = WriteBmp(bmpPath, screen, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    ReleaseDC(nullptr, screen);
    return ok;
}

bool SaveClientShot(HWND window, const std::string& bmpPath) {
    const RECT client = ClientSize(window);
    HDC dc = GetDC(window);
    const bool ok = WriteBmp(bmpPath, dc, 0, 0, client.right, client.bottom);
    ReleaseDC(window, dc);
    return ok;
}

// A message box's icon is a Static control too, so the longest text among them is taken as the
// message. Without any text the result is empty.
std::string MessageBoxText(HWND box) {
    std::string longest;
    for (HWND child : Children(box)) {
        if (_stricmp(ClassOf(child).c_str(), "Static") == 0) {
            const std::string text = WindowText(child);
            if (text.size() > longest.size()) {
                longest = text;
            }
        }
    }
    return longest;
}

void DismissMessageBox(HWND box) {
    HWND ok = GetDlgItem(box, IDOK);
    // Posted, not sent, so this returns without waiting for the box to close; callers wait for the
    // exit themselves. The message is the one a click on OK produces, and needs neither focus nor
    // pointer.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
}

}  // namespace e2e
