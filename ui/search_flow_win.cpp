#include "ui/search_flow_win.h"

#include "base/handle_win.h"
#include "base/path.h"
#include "base/shared_state.h"
#include "base/system_win.h"
#include "history/history_win.h"
#include "playlist/playlist_win.h"
#include "scan/folder_walk_win.h"
#include "scan/scan_win.h"
#include "ui/accessibility_win.h"
#include "ui/control_table.h"
#include "ui/dialog_host_win.h"
#include "ui/layout.h"
#include "ui/palette_win.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

bool StopRequested = false;
SearchFlowTestSettings SearchFlowTesting;
SearchIdleWork FlowIdleWork;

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

// While the scanning state shows, the focus is on the button that now reads "&Cancel", so Enter and
// Space cancel; the term box and Exit, disabled meanwhile, could not keep it. Afterwards it goes
// back where it was.
class ScanningFocus {
public:
    explicit ScanningFocus(HWND dialog) : dialog_(dialog), before_(GetFocus()) { MoveTo(Control(dialog, IdSearch)); }
    void GiveBack() const {
        if (before_ && IsWindow(before_) && IsWindowEnabled(before_) && IsChild(dialog_, before_)) {
            MoveTo(before_);
        }
    }

private:
    // Through the dialog manager, so that the button it moves to is the default one as well.
    void MoveTo(HWND control) const {
        if (control) {
            SendMessageA(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
        }
    }
    HWND dialog_;
    HWND before_;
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

namespace {

// The walk of SearchRoot that fills ScanList: started when the dialog is ready and advanced in the
// loop's idle time, then finished, or brought up to date, by the search.
std::unique_ptr<FolderWalk> Walk;
// While true, the search is inside the walk (its hook pumps): ending the dialog then only asks it to
// stop, and the search closes it.
bool SearchHoldsWalk = false;

// An idle slice: short enough that a key press waits for at most this long and one listing call.
constexpr double kIdleSliceSeconds = 0.002;
// Entries handled between two looks at the clock.
constexpr size_t kIdleStepsPerLook = 32;
// The count found so far shows at most this often while the scanning state lasts.
constexpr ULONGLONG kProgressIntervalMs = 100;

void EndWalk() { Walk.reset(); }

// The walk up to the tests' pause, one entry at a time, and no further: false once it waits there.
bool AdvanceWalkToThePause() {
    if (Walk->FoldersEntered() >= SearchFlowTesting.walkPauseFolders) {
        return false;
    }
    while (Walk->FoldersEntered() < SearchFlowTesting.walkPauseFolders && !Walk->Advance(1)) {
    }
    UniqueFile mark(CreateFileA(SearchFlowTesting.walkPauseMark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    return true;
}

// A slice of the walk; false when there is no walk to advance (none, finished, or the search's).
bool AdvanceWalkWhileIdle() {
    if (!Walk || SearchHoldsWalk || Walk->Ended()) {
        return false;
    }
    if (SearchFlowTesting.walkPauseFolders != 0) {
        return AdvanceWalkToThePause();
    }
    const double end = SecondsNow() + kIdleSliceSeconds;
    while (!Walk->Advance(kIdleStepsPerLook)) {
        if (SecondsNow() >= end) {
            return true;
        }
    }
    return true;
}

// The scan's hook in the scanning state: the count found so far in the found label now and then,
// and the pump.
class ScanningHook {
public:
    explicit ScanningHook(HWND dialog) : dialog_(dialog) {}
    bool operator()() {
        const ULONGLONG now = GetTickCount64();
        if (now - shown_ >= kProgressIntervalMs) {
            shown_ = now;
            const std::string text = std::to_string(ScanList.size()) + " files";
            SetDlgItemTextA(dialog_, IdFoundLabel, text.c_str());
            AnnounceLiveText(GetDlgItem(dialog_, IdFoundLabel));
        }
        return PumpDuringScan();
    }

private:
    HWND dialog_;
    ULONGLONG shown_ = GetTickCount64();
};

}  // namespace

void StartIdleWalk() {
    // A Search given before the term box was there has its own walk already, and is inside it.
    if (Walk) {
        return;
    }
    SearchRoot = FolderWithOneSeparator(SearchRoot);
    Walk = std::make_unique<FolderWalk>(SearchRoot, ScanList);
}

bool SearchIdleWork::IdleStep() { return AdvanceWalkWhileIdle(); }

void EndIdleWalk() {
    if (!SearchHoldsWalk) {
        EndWalk();
    }
}

namespace {

// The dialog while a scan runs: Search is its Cancel, and the close command, the term box and Exit
// wait for its end.
void ShowScanningState(HWND dialog, std::optional<ScanningFocus>& focus) {
    SetCloseCommand(dialog, MF_GRAYED);
    SetWindowTextA(Control(dialog, IdSearch), CancelCaption);
    focus.emplace(dialog);
    EnableWindow(Control(dialog, IdTermBox), FALSE);
    EnableWindow(Control(dialog, IdExit), FALSE);
    PumpOneMessage();
}

void EndScanningState(HWND dialog, const std::optional<ScanningFocus>& focus) {
    SetWindowTextA(Control(dialog, IdSearch), SearchCaption);
    EnableWindow(Control(dialog, IdExit), TRUE);
    EnableWindow(Control(dialog, IdTermBox), TRUE);
    if (focus) {
        focus->GiveBack();
    }
    SetCloseCommand(dialog, MF_ENABLED);
    PumpOneMessage();
}

}  // namespace

SearchOutcome RunSearch(HWND dialog) {
    PumpOneMessage();
    // A close command that was already waiting ends the dialog here; a scan after it could be
    // neither seen nor stopped, since the end of the dialog has set StopRequested already.
    if (!IsWindow(dialog)) {
        return SearchOutcome::DialogEnded;
    }
    if (WindowText(Control(dialog, IdSearch)) == CancelCaption) {
        StopRequested = true;
        PumpOneMessage();
        return SearchOutcome::CancelAsked;
    }
    StopRequested = false;
    SearchRoot = FolderWithOneSeparator(SearchRoot);
    if (!Walk || Walk->Folder() != SearchRoot || Walk->Stopped()) {
        Walk = std::make_unique<FolderWalk>(SearchRoot, ScanList);
    }
    // A walk that has ended is the tree as it was: when no folder has changed since, it is the
    // result, with no scanning state to show unless the look at the folders takes long. The look
    // shows no count of files: it lists none.
    const bool finished = Walk->Ended() && !Walk->Stopped();
    SearchHoldsWalk = true;
    bool scanning = false;
    std::optional<ScanningFocus> focus;
    const ULONGLONG checkStart = GetTickCount64();
    ScanningHook hook(dialog);
    const ScanHook checkHook = [&] {
        if (!scanning && GetTickCount64() - checkStart >= SearchFlowTesting.quietCheckMs) {
            scanning = true;
            ShowScanningState(dialog, focus);
        }
        return scanning && PumpDuringScan();
    };
    const Freshness freshness = finished ? Walk->Check(static_cast<size_t>(-1), checkHook) : Freshness::Changed;
    if (freshness == Freshness::Fresh && !scanning) {
        SearchHoldsWalk = false;
        EndWalk();
        ScanList.TrimTo(ScanList.size());
        return SearchOutcome::Scanned;
    }
    if (!scanning) {
        scanning = true;
        ShowScanningState(dialog, focus);
    }
    if (!Walk->Stopped()) {
        const SlowMouseTracking tracking;
        const ScanHook scanHook = std::ref(hook);
        if (finished) {
            Walk->Update(scanHook);
        } else {
            // The folders entered before the click may have changed while the walk went on: they
            // are looked at once it has ended, and those that changed listed again.
            const size_t beforeClick = Walk->FoldersEntered();
            Walk->Advance(0, scanHook);
            if (!Walk->Stopped() && Walk->Check(beforeClick, checkHook) != Freshness::Fresh && !Walk->Stopped()) {
                Walk->Update(scanHook);
            }
        }
    }
    SearchHoldsWalk = false;
    EndWalk();
    ScanList.TrimTo(ScanList.size());
    EndScanningState(dialog, focus);
    return IsWindow(dialog) ? SearchOutcome::Scanned : SearchOutcome::DialogEnded;
}

namespace {

constexpr DWORD kResultPauseMs = 650;

UniqueGdi CountFont;

std::string ControlText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

// 14 points in the system's default face, at the dialog's DPI.
HFONT MakeCountFont() {
    LOGFONTA font{};
    font.lfHeight = -ScaleToDpi(CountFontHeight, MainDialogDpi);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = ANSI_CHARSET;
    return CreateFontIndirectA(&font);
}

bool DialogEnded(HWND dialog) { return !IsWindow(dialog); }

// What was painted reaches the screen now, before a pause that takes no input and paints nothing.
// Windows may still hold the thread's last drawing calls in its batch. Wine paints into an off-screen copy of
// the window and copies it to the screen only when the thread waits for messages, or once it has
// drawn for 50 ms; a wait of no time that no input can end makes it copy, and takes no message.
void ShowWhatWasPainted() {
    GdiFlush();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, 0);
}

}  // namespace

void SearchFlow(HWND dialog) {
    // After a Cancel the flow goes on with the files found so far, while the interrupted scan
    // waits in its pump; it ends the dialog, and the interrupted flow then ends here.
    if (RunSearch(dialog) == SearchOutcome::DialogEnded) {
        return;
    }
    const std::string term = ControlText(dialog, IdTermBox);
    FilterByTerm(term);
    SetDlgItemTextA(dialog, IdFoundLabel, FoundCaption);
    const std::string count = std::to_string(MatchCount()) + " / " + std::to_string(ScanCount());
    // Dark green when something matched, red when nothing did; in high contrast the system's text colour.
    ShowCountColour(MatchCount() != 0);
    HWND countLabel = GetDlgItem(dialog, IdCountLabel);
    CountFont.reset(MakeCountFont());
    SendMessageA(countLabel, WM_SETFONT, reinterpret_cast<WPARAM>(CountFont.get()), TRUE);
    SetWindowTextA(countLabel, count.c_str());
    AnnounceResult(dialog, count);
    PumpOneMessage();
    if (DialogEnded(dialog)) {
        return;
    }
    // The pause handles no input and no paint: paint the result now, so it stays on screen all
    // through it.
    RedrawWindow(GetDlgItem(dialog, IdFoundLabel), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RedrawWindow(countLabel, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ShowWhatWasPainted();
    // No input is taken during the pause, but a screen reader's queries are answered: the count is
    // read while it shows.
    PauseAnsweringQueries(kResultPauseMs);
    SetForegroundWindow(dialog);
    SetFocus(GetDlgItem(dialog, IdExit));
    if (MatchCount() > 0) {
        Playlist playlist = WritePlaylist(SearchRoot, MatchList);
        RememberTerm(SearchRoot, term);
        // No player is handed a playlist that is not whole, nor a name with nothing of this search behind it.
        if (playlist) {
            LaunchPlayer(playlist);
            ShowWindow(dialog, SW_HIDE);
            RemovePlaylist(std::move(playlist));
        }
    }
    EndMainDialog();
}

void RescaleCountFont(HWND dialog) {
    if (!CountFont) {
        return;
    }
    // The label shows the old font until it has the new one.
    UniqueGdi previous = std::move(CountFont);
    CountFont.reset(MakeCountFont());
    SendMessageA(GetDlgItem(dialog, IdCountLabel), WM_SETFONT, reinterpret_cast<WPARAM>(CountFont.get()), TRUE);
}
