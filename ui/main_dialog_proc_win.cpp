#include "ui/main_dialog_proc_win.h"

#include "base/failure_note_win.h"
#include "base/ole32_win.h"
#include "history/history_win.h"
#include "playlist/playlist_win.h"
#include "ui/accessibility_win.h"
#include "ui/count_font_win.h"
#include "ui/dialog_host_win.h"
#include "ui/idle_walk_win.h"
#include "ui/main_dialog_win.h"
#include "ui/match_ahead_win.h"
#include "ui/palette_win.h"
#include "ui/scanning_state_win.h"
#include "ui/search_flow_win.h"
#include "ui/term_box_win.h"

#include <shellapi.h>

namespace {

constexpr UINT_PTR kStartTimer = 0;

// WM_DPICHANGED: the new DPI in wParam (the same for both axes), the suggested window rectangle
// in lParam. One without either is no change anyone asked for.
INT_PTR OnDpiChanged(HWND dialog, WPARAM wParam, LPARAM lParam) {
    const int dpi = HIWORD(wParam);
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    if (dpi == 0 || !suggested) {
        return 0;
    }
    RescaleMainDialog(dialog, dpi, *suggested);
    RescaleCountFont(dialog);
    return 1;
}

// The "[?]" link's page, in the user's browser; the dialog stays, a scan goes on.
// The shell may need COM for the handler, as for the player.
void OpenHelpPage() {
    UseComOnThisThread();
    ShellExecuteA(nullptr, "open", PLOMAK_HELP_PAGE_ADDRESS, nullptr, nullptr, SW_SHOW);
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam) {
    // Typed, pasted, deleted or chosen from the list: the box tells of it (CBN_EDITCHANGE,
    // CBN_SELCHANGE, ...). What it does not tell of, the box's own watch sees.
    if (LOWORD(wParam) == IdTermBox && HIWORD(wParam) != 0) {
        TermTextChanged();
    }
    if (HIWORD(wParam) != 0) {
        return 0;
    }
    // The dialog manager sends Enter as IdSearch (IDOK) and Escape as IdExit (IDCANCEL).
    switch (LOWORD(wParam)) {
    case IdSearch:
        // The search tells screen readers its result and starts the player, through COM.
        UseComOnThisThread();
        SearchFlow(dialog);
        break;
    case IdExit:
        EndMainDialog();
        break;
    case IdHelpLink:
        OpenHelpPage();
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
            DeleteLeftoverPlaylists();
            SetTimer(dialog, kStartTimer, 50, nullptr);
            return 0;
        case WM_SETFOCUS:
            // The dialog shown takes the focus, and the dialog manager would hand it to the first
            // tab stop: Search, until the term box exists. The dialog keeps it meanwhile, so that
            // its first control to have it is the term box, which the timer gives it.
            return GetDlgItem(dialog, IdTermBox) ? 0 : 1;
        case WM_TIMER:
            KillTimer(dialog, kStartTimer);
            // The window shows by now; what follows sets up what assistive technology is told.
            UseComOnThisThread();
            LoadHistory();
            FillTermBox(dialog);
            WatchTermText(GetDlgItem(dialog, IdTermBox));
            StartIdleWalk();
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
        case WM_HELP:
            // F1, wherever the focus is: the control's default handling hands it up to the dialog.
            OpenHelpPage();
            return 1;
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
            // High contrast turned on or off, or other system colours: drawn again when the palette
            // changed with it.
            UsePalette(dialog, SystemPalette());
            return 0;
        case WM_DPICHANGED:
            return OnDpiChanged(dialog, wParam, lParam);
        case WM_DESTROY:
            StopRequested = true;
            EndIdleWalk();
            RestoreTermEdit();
            EndAccessibility();
            return 0;
        default:
            return 0;
        }
    } catch (...) {
        NoteStoppedException("the main dialog's handler", message);
        return 0;
    }
}
