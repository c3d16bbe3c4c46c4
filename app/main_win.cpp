// Entry of plomak.exe: prepares the process, takes the one argument and runs the mode it names.
#include "app/command_line.h"
#include "base/failure_note_win.h"
#include "base/path.h"
#include "base/ole32_win.h"
#include "base/shared_state.h"
#include "base/system_win.h"
#include "history/backup_win.h"
#include "history/history_win.h"
#include "playlist/playlist_win.h"
#include "ui/decoration_win.h"
#include "ui/dialog_host_win.h"
#include "ui/idle_walk_win.h"
#include "ui/main_dialog_proc_win.h"
#include "ui/main_dialog_win.h"
#include "ui/walk_keeping_win.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>

namespace {

#ifdef PLOMAK_TEST_SETTINGS
// Only in the test build of the program: the wait before the playlist's removal, from the
// environment, the retries as shipped; where the idle walk waits for the search; and where the
// text of each match made ahead is told.
void TakeTestSettings() {
    char value[MAX_PATH] = {};
    if (GetEnvironmentVariableA("PLOMAK_TEST_REMOVAL_WAIT_MS", value, sizeof value) > 0) {
        PlaylistRemovalTimings.firstWaitMs = static_cast<DWORD>(std::strtoul(value, nullptr, 10));
    }
    if (GetEnvironmentVariableA("PLOMAK_TEST_WALK_PAUSE_FOLDERS", value, sizeof value) > 0) {
        SearchFlowTesting.walkPauseFolders = std::strtoul(value, nullptr, 10);
    }
    if (GetEnvironmentVariableA("PLOMAK_TEST_WALK_PAUSE_MARK", value, sizeof value) > 0) {
        SearchFlowTesting.walkPauseMark = value;
    }
    if (GetEnvironmentVariableA("PLOMAK_TEST_AHEAD_MARK", value, sizeof value) > 0) {
        SearchFlowTesting.matchAheadMark = value;
    }
}
#endif

int MainRoutine(std::string_view tail) {
    SearchRoot = ArgumentFromTail(tail);
    switch (ChooseMode(SearchRoot)) {
    case StartMode::Backup:
        LoadHistory();
        BackupHistory();
        break;
    case StartMode::Dialog:
        SearchRoot = FolderWithOneBackslash(SearchRoot);
        FullSearchRoot = FullFolderPath(SearchRoot);
        BuildMainDialog();
        DrawDecoration();
        RunMainDialog(MainDialogProc, &FlowIdleWork);
        // The window is gone: the walk of this run is kept now, out of the user's way.
        KeepWalkOfRun();
        break;
    case StartMode::Usage:
        MessageBoxA(nullptr, kUsageText, kUsageTitle, MB_ICONINFORMATION | MB_OK);
        break;
    }
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
#ifdef PLOMAK_TEST_SETTINGS
    TakeTestSettings();
#endif
    // COM is initialised at its first use (UseComOnThisThread), once the window shows.
    const char* line = GetCommandLineA();
    const std::string_view tail = CommandTail(line ? line : "");
    INITCOMMONCONTROLSEX controls{sizeof controls, 0x706F};
    InitCommonControlsEx(&controls);
    try {
        MainRoutine(tail);
    } catch (...) {
        // The only failure that ends the program early is its own memory running out.
        NoteStoppedException("the program's main routine");
        ExitProcess(255);
    }
    EndComOnThisThread();
    ExitProcess(0);
}
