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

// Wine tracks the mouse for a window through a timer message at the hover time asked for, and its
// button of the common controls asks for 1 ms: with the mouse resting on Search, every 10 ms a
// message that the scan's pump takes and whose handling asks the X server where the cursor is
// (half a millisecond each here, a twentieth of the scan). For the scan such tracking is asked
// again at the system's hover time, so a leave is noticed within that time, and it is put back
// afterwards while the mouse is still on that window. Windows tracks the mouse without such
// messages; there the tracking asked again is the one it had.
class SlowMouseTracking {
public:
    SlowMouseTracking() {
        TRACKMOUSEEVENT tracked{sizeof tracked, TME_QUERY, nullptr, 0};
        UINT hoverTime = 0;
        if (!TrackMouseEvent(&tracked) || !tracked.hwndTrack || !(tracked.dwFlags & TME_LEAVE) ||
            !SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &hoverTime, 0) || tracked.dwHoverTime >= hoverTime) {
            return;
        }
        TRACKMOUSEEVENT slow{sizeof slow, TME_LEAVE, tracked.hwndTrack, HOVER_DEFAULT};
        if (TrackMouseEvent(&slow)) {
            tracked.dwFlags &= ~TME_QUERY;
            saved_ = tracked;
        }
    }
    ~SlowMouseTracking() {
        TRACKMOUSEEVENT now{sizeof now, TME_QUERY, nullptr, 0};
        if (saved_.hwndTrack && TrackMouseEvent(&now) && now.hwndTrack == saved_.hwndTrack &&
            (now.dwFlags & TME_LEAVE)) {
            TrackMouseEvent(&saved_);
        }
    }
    SlowMouseTracking(const SlowMouseTracking&) = delete;
    SlowMouseTracking& operator=(const SlowMouseTracking&) = delete;

private:
    TRACKMOUSEEVENT saved_{sizeof saved_, 0, nullptr, 0};
};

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
    {
        const SlowMouseTracking tracking;
        ScanFolder(SearchRoot, PumpDuringScan);
    }
    ScanList.TrimTo(ScanList.size());

    SetWindowTextA(Control(dialog, IdSearch), "&Search");
    EnableWindow(Control(dialog, IdExit), TRUE);
    EnableWindow(Control(dialog, IdTermBox), TRUE);
    SetCloseCommand(dialog, MF_ENABLED);
    PumpOneMessage();
}
