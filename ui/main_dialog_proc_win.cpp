#include "ui/main_dialog_win.h"

#include "base/handle_win.h"
#include "base/shared_state.h"
#include "base/system_win.h"
#include "history/history_win.h"
#include "playlist/playlist_win.h"
#include "scan/scan_win.h"
#include "ui/dialog_host_win.h"
#include "ui/search_win.h"
#include "ui/term_box_win.h"

#include <shellapi.h>

#include <string>

namespace {

constexpr COLORREF kFoundColour = 0x006400;    // dark green
constexpr COLORREF kNotFoundColour = 0x0000FF;  // red
constexpr DWORD kResultPauseMs = 650;
constexpr UINT_PTR kStartTimer = 0;

UniqueGdi CountFont;

std::string ControlText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

// 14 points in the system's default face, for the label's own resolution.
HFONT MakeCountFont(HWND label) {
    HDC dc = GetDC(label);
    const int pixelsPerInch = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) {
        ReleaseDC(label, dc);
    }
    LOGFONTA font{};
    font.lfHeight = -MulDiv(14, pixelsPerInch, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = ANSI_CHARSET;
    return CreateFontIndirectA(&font);
}

bool DialogEnded(HWND dialog) { return !IsWindow(dialog); }

// What was painted reaches the screen now, before a pause that handles no messages. Windows may
// still hold the thread's last drawing calls in its batch. Wine paints into an off-screen copy of
// the window and copies it to the screen only when the thread waits for messages, or once it has
// drawn for 50 ms; a wait of no time that no input can end makes it copy, and takes no message.
void ShowWhatWasPainted() {
    GdiFlush();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, 0);
}

void SearchFlow(HWND dialog) {
    RunSearch(dialog);
    if (DialogEnded(dialog)) {
        return;
    }
    const std::string term = ControlText(dialog, IdTermBox);
    FilterByTerm(term);
    SetDlgItemTextA(dialog, IdFoundLabel, "Files found:");
    const std::string count = std::to_string(MatchCount()) + " / " + std::to_string(ScanCount());
    SetControlColours(IdCountLabel, MatchCount() != 0 ? kFoundColour : kNotFoundColour, TransparentColour);
    HWND countLabel = GetDlgItem(dialog, IdCountLabel);
    CountFont.reset(MakeCountFont(countLabel));
    SendMessageA(countLabel, WM_SETFONT, reinterpret_cast<WPARAM>(CountFont.get()), TRUE);
    SetWindowTextA(countLabel, count.c_str());
    PumpOneMessage();
    if (DialogEnded(dialog)) {
        return;
    }
    // The pause handles no messages: paint the result now, so it stays on screen all through it.
    RedrawWindow(GetDlgItem(dialog, IdFoundLabel), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RedrawWindow(countLabel, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ShowWhatWasPainted();
    Sleep(kResultPauseMs);
    SetForegroundWindow(dialog);
    SetFocus(GetDlgItem(dialog, IdExit));
    if (MatchCount() > 0) {
        WritePlaylist(SearchRoot, MatchList);
        RememberTerm(SearchRoot, term);
        LaunchPlayer();
        RemovePlaylist(dialog);
    }
    EndMainDialog();
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam) {
    if (HIWORD(wParam) != 0) {
        return 0;
    }
    switch (LOWORD(wParam)) {
    case IdSearch:
        SearchFlow(dialog);
        break;
    case IdExit:
        EndMainDialog();
        break;
    case IdHelpLink:
        ShellExecuteA(nullptr, "open", PLOMAK_HELP_PAGE_ADDRESS, nullptr, nullptr, SW_SHOW);
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

INT_PTR MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
        case WM_INITDIALOG:
            DeletePlaylist();
            SetTimer(dialog, kStartTimer, 50, nullptr);
            return 0;
        case WM_TIMER:
            KillTimer(dialog, kStartTimer);
            LoadHistory();
            FillTermBox(dialog);
            return 0;
        case WM_CTLCOLORLISTBOX:
            HookTermEditOnListDraw(reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_SETCURSOR:
            if (reinterpret_cast<HWND>(wParam) == GetDlgItem(dialog, IdHelpLink)) {
                SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)));  // IDC_HAND
                SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
                return 1;
            }
            return 0;
        case WM_COMMAND:
            return OnCommand(dialog, wParam);
        case WM_DESTROY:
            StopRequested = true;
            RestoreTermEdit();
            return 0;
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}
