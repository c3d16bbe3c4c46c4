#include "ui/search_win.h"

#include "base/path.h"
#include "base/shared_state.h"
#include "base/system_win.h"
#include "scan/scan_win.h"
#include "ui/dialog_host_win.h"
#include "ui/main_dialog_win.h"

bool StopRequested = false;

namespace {

HWND Control(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void SetCloseCommand(HWND dialog, UINT state) {
    if (HMENU menu = GetSystemMenu(dialog, FALSE)) {
        EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | state);
    }
}

}  // namespace

bool PumpDuringScan() {
    PumpOneMessageNoSleep();
    return StopRequested;
}

void RunSearch(HWND dialog) {
    PumpOneMessage();
    // A close command that was already waiting ends the dialog here; a scan after it could be
    // neither seen nor stopped, since the end of the dialog has set StopRequested already.
    if (!IsWindow(dialog)) {
        return;
    }
    if (WindowText(Control(dialog, IdSearch)) == "&Cancel") {
        StopRequested = true;
        PumpOneMessage();
        return;
    }
    StopRequested = false;
    ScanList.Clear();
    SetCloseCommand(dialog, MF_GRAYED);
    SetWindowTextA(Control(dialog, IdSearch), "&Cancel");
    EnableWindow(Control(dialog, IdTermBox), FALSE);
    EnableWindow(Control(dialog, IdExit), FALSE);
    PumpOneMessage();

    SearchRoot = FolderWithOneSeparator(SearchRoot);
    ScanFolder(SearchRoot, PumpDuringScan);
    ScanList.TrimTo(ScanList.size());

    SetWindowTextA(Control(dialog, IdSearch), "&Search");
    EnableWindow(Control(dialog, IdExit), TRUE);
    EnableWindow(Control(dialog, IdTermBox), TRUE);
    SetCloseCommand(dialog, MF_ENABLED);
    PumpOneMessage();
}
