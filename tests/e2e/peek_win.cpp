// peek.exe FOLDER SCREENSHOT.bmp [CLIENT.bmp]: starts the built plomak.exe on FOLDER, waits for its
// dialog, prints what the dialog shows, saves a screenshot (and the dialog's client area alone),
// closes the dialog and prints the exit code.
// ./run uses it where there is no display to look at; like the scenarios, it drives the program
// through the driver.
#include "tests/e2e/driver_win.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: peek FOLDER SCREENSHOT.bmp [CLIENT.bmp]\n");
        return 2;
    }
    const std::string exe = e2e::BuiltProgramFolder() + "\\plomak.exe";
    std::string line = "\"" + exe + "\" \"" + argv[1] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        std::fprintf(stderr, "could not start %s\n", exe.c_str());
        return 1;
    }
    HWND dialog = e2e::WaitForMainDialog(info.dwProcessId, 20000);
    if (!dialog) {
        std::fprintf(stderr, "no dialog appeared\n");
        TerminateProcess(info.hProcess, 1);
        return 1;
    }
    // Let the delayed start fill the term box and the picture settle.
    Sleep(700);
    const RECT client = e2e::ClientSize(dialog);
    std::printf("dialog \"%s\", client area %ld x %ld\n", e2e::WindowText(dialog).c_str(), client.right, client.bottom);
    for (HWND child : e2e::Children(dialog)) {
        std::printf("  control %3d  %-9s \"%s\"\n", GetDlgCtrlID(child), e2e::ClassOf(child).c_str(),
                    e2e::WindowText(child).c_str());
    }
    std::printf("screenshot: %s\n", e2e::SaveScreenshot(argv[2]) ? argv[2] : "(failed)");
    if (argc > 3) {
        std::printf("client area: %s\n", e2e::SaveClientShot(dialog, argv[3]) ? argv[3] : "(failed)");
    }
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD code = 1;
    if (WaitForSingleObject(info.hProcess, 15000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(info.hProcess, &code);
    }
    std::printf("closed; exit code %lu\n", code);
    return 0;
}
