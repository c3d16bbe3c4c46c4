#include "ui/scanning_state_win.h"

#include "scan/scan_win.h"
#include "ui/accessibility_win.h"
#include "ui/control_table.h"
#include "ui/dialog_host_win.h"

#include <string>

bool StopRequested = false;

namespace {

// The count found so far shows at most this often while the scanning state lasts.
constexpr ULONGLONG kProgressIntervalMs = 100;
// Screen readers are told the count at most this often: the first one at once, then each after a
// pause a person can hear it out in ("184600 files" takes over a second to say).
constexpr ULONGLONG kToldIntervalMs = 2000;

HWND Control(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// Through the dialog manager, so that the button it moves to is the default one as well.
void MoveFocus(HWND dialog, HWND control) {
    if (control) {
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    }
}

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

// While the scanning state shows, the focus is on the button that now reads "&Cancel", so Enter and
// Space cancel; the term box and Exit, disabled meanwhile, could not keep it. It stays there
// afterwards: the result comes next and the dialog hides, and a focus moved back would be spoken
// over the result.
void ScanningState::Show() {
    if (shown_) {
        return;
    }
    shown_ = true;
    SetCloseCommand(dialog_, MF_GRAYED);
    SetWindowTextA(Control(dialog_, IdSearch), CancelCaption);
    MoveFocus(dialog_, Control(dialog_, IdSearch));
    EnableWindow(Control(dialog_, IdTermBox), FALSE);
    EnableWindow(Control(dialog_, IdExit), FALSE);
    PumpOneMessage();
}

void ScanningState::End() {
    if (!shown_) {
        return;
    }
    SetWindowTextA(Control(dialog_, IdSearch), SearchCaption);
    EnableWindow(Control(dialog_, IdExit), TRUE);
    EnableWindow(Control(dialog_, IdTermBox), TRUE);
    SetCloseCommand(dialog_, MF_ENABLED);
    PumpOneMessage();
}

ScanningHook::ScanningHook(HWND dialog) : dialog_(dialog), shown_(GetTickCount64()) {}

bool ScanningHook::operator()() {
    const ULONGLONG now = GetTickCount64();
    if (now - shown_ >= kProgressIntervalMs) {
        shown_ = now;
        const std::string text = std::to_string(ScanList.size()) + " files";
        SetDlgItemTextA(dialog_, IdFoundLabel, text.c_str());
        if (!told_ || now - toldAt_ >= kToldIntervalMs) {
            told_ = true;
            toldAt_ = now;
            AnnounceLiveText(GetDlgItem(dialog_, IdFoundLabel));
        }
    }
    return PumpDuringScan();
}

SlowMouseTracking::SlowMouseTracking() {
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

SlowMouseTracking::~SlowMouseTracking() {
    TRACKMOUSEEVENT now{sizeof now, TME_QUERY, nullptr, 0};
    if (saved_.hwndTrack && TrackMouseEvent(&now) && now.hwndTrack == saved_.hwndTrack &&
        (now.dwFlags & TME_LEAVE)) {
        TrackMouseEvent(&saved_);
    }
}
