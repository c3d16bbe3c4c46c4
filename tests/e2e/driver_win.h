#pragma once
// Drives the real plomak.exe from a test process under the same Wine prefix and display:
// private folders, a private copy of the program folder, windows found by process, controls read
// by id, real input through SendInput, pixels, bounded waits, and an end to everything started.
#include "tests/support/files_win.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

// Polls until the condition holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD stepMs = 10);

// The folder the build put plomak.exe and AES256.DLL in.
std::string BuiltProgramFolder();
// The folder of the test build of plomak.exe (never shipped), whose wait before the playlist's
// removal the environment variable PLOMAK_TEST_REMOVAL_WAIT_MS sets, in milliseconds.
std::string ShortWaitProgramFolder();

// The per-user folders this test process (and what it starts) sees.
std::string LocalAppData();  // ends in a backslash
std::string RoamingAppData();  // lower case, ends in a backslash, as the program forms it

// The real program, copied with its library into a folder of its own and started from there.
class Program {
public:
    // Copies plomak.exe and AES256.DLL (when built) from built into folder (created when missing).
    explicit Program(const std::string& folder, const std::string& built = BuiltProgramFolder());
    // The plomak.exe that is already in folder (an unpacked release), nothing copied.
    struct AsFound {};
    Program(const std::string& folder, AsFound);
    ~Program();  // ends the process if it still runs, and waits for it
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::string& Folder() const { return folder_; }
    // Copies the built AES256.DLL beside the program, as the release has it: for a program copied
    // from a folder without one (the test build's). False when the copy fails.
    bool PlaceCipherBeside() const;
    std::string ExePath() const { return folder_ + "\\plomak.exe"; }

    // Starts it with the command line "<quoted exe path> <tail>" (or exactly rawCommandLine when
    // given), in currentDirectory (the test's own when empty). Environment changes apply to the child.
    bool Start(const std::string& tail, const std::string& currentDirectory = "",
               const std::vector<std::pair<std::string, std::string>>& environment = {});
    bool StartRaw(const std::string& rawCommandLine, const std::string& currentDirectory = "",
                  const std::vector<std::pair<std::string, std::string>>& environment = {});

    DWORD Pid() const { return pid_; }
    HANDLE Process() const { return process_; }
    bool Running() const;
    // True when it ended within the time; its exit code in *exitCode.
    bool WaitExit(DWORD timeoutMs, DWORD* exitCode = nullptr);
    void Kill();

private:
    std::string folder_;
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

// A visible top-level window of the process with that class (null: any) and exact title (null: any).
HWND FindTopWindow(DWORD pid, const char* className, const char* title);
HWND WaitForTopWindow(DWORD pid, const char* className, const char* title, DWORD timeoutMs);
// The main dialog of plomak: class "#32770", title "plomak (quellaby)".
HWND WaitForMainDialog(DWORD pid, DWORD timeoutMs = 15000);
// The main dialog once its term box, which comes with the delayed start, is there too; brought to
// the foreground. Null when either does not come in time.
HWND WaitForReadyDialog(DWORD pid, DWORD timeoutMs = 15000);

std::string WindowText(HWND window);
std::string ClassOf(HWND window);

struct ControlInfo {
    HWND window = nullptr;
    std::string className;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // in the dialog's client coordinates
    bool enabled = false;
    bool visible = false;
};
ControlInfo Control(HWND dialog, int id);
// Children of a window in Z order (GetWindow GW_CHILD / GW_HWNDNEXT).
std::vector<HWND> Children(HWND window);
RECT ClientSize(HWND window);  // GetClientRect
POINT ClientToScreenPoint(HWND window, int x, int y);

// Real input, through SendInput. The window is brought to the foreground first.
void BringToFront(HWND window);
void MoveMouse(HWND window, int x, int y);  // client coordinates
void Click(HWND window, int x, int y);
// The centre of the control, in the dialog's client coordinates.
POINT ControlCentre(HWND dialog, int id);
void ClickControl(HWND dialog, int id);  // at the control's centre
void PressKey(WORD vk);  // down and up
void PressKeyWithAlt(WORD vk);
void PressKeyWithShift(WORD vk);
// One key going down or up, as SendInput takes it.
INPUT KeyInput(WORD vk, bool up);
void KeyDown(WORD vk);
void KeyUp(WORD vk);
void TypeText(std::string_view ascii);
// Any characters, each UTF-16 unit as its own key (KEYEVENTF_UNICODE), as an input method types them.
void TypeUnicode(std::wstring_view text);

// The text on the clipboard, in place of what was there (CF_UNICODETEXT); false when it cannot be put.
bool PutOnClipboard(const std::wstring& text);

// The cursor the system shows now (under Wine a handle of the process that set it).
HCURSOR CurrentCursor();

// Pixels of a window's client area as the screen shows them (GetPixel of the window's DC).
COLORREF Pixel(HWND window, int x, int y);
// The pixels of a rectangle of a window's client area, row by row, read at one moment.
std::vector<COLORREF> Pixels(HWND window, const RECT& rect);
// The whole screen as a 24-bit BMP file.
bool SaveScreenshot(const std::string& bmpPath);
// One window's client area as a 24-bit BMP file.
bool SaveClientShot(HWND window, const std::string& bmpPath);

// The static text of a message box (the control with the longest text).
std::string MessageBoxText(HWND box);
// Presses the message box's OK button.
void DismissMessageBox(HWND box);

}  // namespace e2e
