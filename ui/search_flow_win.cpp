#include "ui/search_flow_win.h"

#include "base/failure_note_win.h"
#include "base/path.h"
#include "base/shared_state.h"
#include "base/system_win.h"
#include "history/history_edit_win.h"
#include "history/history_win.h"
#include "playlist/playlist_win.h"
#include "scan/folder_walk_win.h"
#include "scan/scan_win.h"
#include "ui/accessibility_win.h"
#include "ui/control_table.h"
#include "ui/count_font_win.h"
#include "ui/dialog_host_win.h"
#include "ui/idle_walk_win.h"
#include "ui/match_ahead_win.h"
#include "ui/palette_win.h"
#include "ui/result_speech.h"
#include "ui/scanning_state_win.h"
#include "ui/walk_keeping_win.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace {

HWND Control(HWND dialog, int id) { return GetDlgItem(dialog, id); }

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
    FolderWalk& walk = HoldWalk();
    // A walk that has ended is the tree as it was: when no folder has changed since, it is the
    // result, with no scanning state to show unless the look at the folders takes long. The look
    // shows no count of files: it lists none.
    const bool finished = walk.Ended() && !walk.Stopped();
    // The scanning state: Search reads "&Cancel" and has the focus, and the found label shows the
    // files found so far; its hook shows that count, handles a waiting message and tells whether
    // the scan is to stop (Cancel, or the end of the dialog).
    ScanningState scanning(dialog);
    const ULONGLONG checkStart = GetTickCount64();
    ScanningHook hook(dialog);
    // The look at the folders handles no message while it is short, so that no second Search can
    // start inside it; once it has lasted a while, it shows the scanning state and pumps as a scan.
    const ScanHook checkHook = [&] {
        if (!scanning.Shown() && GetTickCount64() - checkStart >= SearchFlowTesting.quietCheckMs) {
            scanning.Show();
        }
        return scanning.Shown() && PumpDuringScan();
    };
    const Freshness freshness = finished ? walk.Check(static_cast<size_t>(-1), checkHook) : Freshness::Changed;
    if (freshness == Freshness::Fresh && !scanning.Shown()) {
        ReleaseWalk();
        ScanList.TrimTo(ScanList.size());
        return SearchOutcome::Scanned;
    }
    if (MustUpdate(freshness)) {
        // The list is to change: it is no longer the kept walk as read, nor what was matched ahead.
        MarkHeldWalkChanged();
    }
    scanning.Show();
    if (freshness != Freshness::Stopped) {
        // With the mouse on Search, Wine's button would have the scan's pump take a tracking
        // message every 10 ms; the scan asks for tracking at the system's hover time instead.
        const SlowMouseTracking tracking;
        const ScanHook scanHook = std::ref(hook);
        if (finished) {
            walk.Update(scanHook);
        } else {
            // The folders entered before the click may have changed while the walk went on: they
            // are looked at once it has ended, and those that changed listed again.
            const size_t beforeClick = walk.FoldersEntered();
            walk.Advance(0, scanHook);
            if (!walk.Stopped() && MustUpdate(walk.Check(beforeClick, checkHook))) {
                walk.Update(scanHook);
            }
        }
    }
    ReleaseWalk();
    ScanList.TrimTo(ScanList.size());
    scanning.End();
    return IsWindow(dialog) ? SearchOutcome::Scanned : SearchOutcome::DialogEnded;
}

namespace {

// While a screen reader runs the pause after the result lasts long enough for it to be said.
bool ScreenReaderRuns() {
    BOOL runs = FALSE;
    if (!SystemParametersInfoA(SPI_GETSCREENREADER, 0, &runs, 0)) {
        NoteFailure("SystemParametersInfo SPI_GETSCREENREADER", std::string_view{}, GetLastError());
        return false;
    }
    return runs != FALSE;
}

std::string ControlText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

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
    // MatchList becomes the files of ScanList whose names hold the term: the match the idle time
    // made ahead for this text when the list is still the one it matched, else the match made now.
    if (!TakeMatchAhead(term, MatchList)) {
        FilterByTerm(term);
    }
    // In the foreground before the player starts, so that the player may come up in front of it;
    // and before the result is told, since a window brought forward gives the focus to a control,
    // and a focus that moves cuts a screen reader short.
    SetForegroundWindow(dialog);
    SetDlgItemTextA(dialog, IdFoundLabel, FoundCaption);
    const std::string count = std::to_string(MatchCount()) + " / " + std::to_string(ScanCount());
    // Dark green when something matched, red when nothing did; in high contrast the system's text colour.
    ShowCountColour(MatchCount() != 0);
    HWND countLabel = GetDlgItem(dialog, IdCountLabel);
    // The count in its own font, 14 points at the dialog's DPI.
    GiveCountFont(dialog);
    SetWindowTextA(countLabel, count.c_str());
    PumpOneMessage();
    if (DialogEnded(dialog)) {
        return;
    }
    // Told in words once the message above, which might have been a key that moves the focus, is
    // handled: from here to the hiding of the dialog nothing moves the focus.
    const std::string sentence = ResultSentence(FoundCaption, count);
    AnnounceResult(dialog, sentence);
    // The pause handles no input and no paint: paint the result now, so it stays on screen all
    // through it.
    RedrawWindow(GetDlgItem(dialog, IdFoundLabel), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RedrawWindow(countLabel, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ShowWhatWasPainted();
    // No input is taken during the pause, but a screen reader's queries are answered: the count is
    // read while it shows, and the sentence has the time to be said.
    PauseAnsweringQueries(ResultPauseMs(sentence, ScreenReaderRuns()));
    if (MatchCount() > 0) {
        Playlist playlist = WritePlaylist(SearchRoot, MatchList);
        RememberTerm(SearchRoot, term);
        // No player is handed a playlist that is not whole, nor a name with nothing of this search behind it.
        if (playlist) {
            LaunchPlayer(playlist);
            ShowWindow(dialog, SW_HIDE);
            // The walk is kept while the player starts: within the wait, which then waits the rest.
            const double hidden = SecondsNow();
            KeepWalkOfRun();
            RemovalTimings timings = PlaylistRemovalTimings;
            const auto spentMs = static_cast<DWORD>((SecondsNow() - hidden) * 1000);
            timings.firstWaitMs -= std::min(timings.firstWaitMs, spentMs);
            RemovePlaylistWith(std::move(playlist), timings);
        }
    }
    EndMainDialog();
}
