#include "ui/term_box_win.h"

#include "base/failure_note_win.h"
#include "base/shared_state.h"
#include "history/history.h"
#include "history/history_edit_win.h"
#include "history/history_win.h"
#include "ui/accessibility_win.h"
#include "ui/dialog_host_win.h"
#include "ui/main_dialog_win.h"

namespace {

std::vector<std::string> TermBoxItems;
HWND TermBoxEdit = nullptr;
HWND TermDropList = nullptr;
WNDPROC SavedEditProc = nullptr;

LRESULT CALLBACK TermEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

std::string ItemText(HWND box, LRESULT index) {
    const LRESULT length = SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR || length < 0) {
        return {};
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const LRESULT got = SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == CB_ERR || got < 0 ? 0 : static_cast<size_t>(got));
    return text;
}

}  // namespace

void FillTermBox(HWND dialog) {
    TermBoxItems = OfferedTerms(SearchRoot);
    // The height includes the drop-down list, which reaches below the client area when it opens.
    AddTableControl(IdTermBox, {}, TermBoxItems);
    // Every control exists now: named before the focus comes, which is when a screen reader reads.
    SetUpAccessibility(dialog);
    SetForegroundWindow(GetAncestor(dialog, GA_ROOT));
    SetFocus(GetDlgItem(dialog, IdTermBox));
    TermBoxEdit = GetWindow(GetDlgItem(dialog, IdTermBox), GW_CHILD);
}

// The Delete key forgets a term only once the user has seen the list: before the list is first
// drawn, Delete in the edit field only edits the typed text. WM_CTLCOLORLISTBOX is also where the
// dialog is first handed the list's handle, from which TermEditProc reads the highlighted term.
void HookTermEditOnListDraw(HWND list) {
    if (GetFocus() != TermBoxEdit || SavedEditProc || !TermBoxEdit) {
        return;
    }
    TermDropList = list;
    // The wide form: the edit field stays a Unicode window, so typed characters reach it as they
    // were typed, never through a conversion of WM_CHAR to the ANSI code page and back.
    SavedEditProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(TermBoxEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TermEditProc)));
}

void RestoreTermEdit() {
    if (SavedEditProc && TermBoxEdit) {
        SetWindowLongPtrW(TermBoxEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SavedEditProc));
    }
}

namespace {

// Whether the last Delete press went to forgetting: its repeats, while the key is held, then
// neither forget the next term nor start editing the text.
bool DeleteForgot = false;

// The term the open list highlights, gone from the history, the box and the list; false when the
// list is closed or highlights nothing.
bool ForgetHighlightedTerm() {
    HWND box = GetDlgItem(MainDialog, IdTermBox);
    if (!SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0)) {
        return false;
    }
    const LRESULT index = SendMessageA(TermDropList, LB_GETCURSEL, 0, 0);
    if (index < 0) {
        return false;
    }
    const std::string term = ItemText(box, index);
    ForgetTerm(SearchRoot, term);
    if (SendMessageA(box, CB_DELETESTRING, static_cast<WPARAM>(index), 0) == CB_ERR) {
        NoteFailure("the forgotten term stays in the list", term);
    }
    // From the box, not its edit field: the edit field's procedure is put back at the end by
    // SetWindowLongPtr, which would cut off a subclass made after TermEditProc.
    AnnouncePolitely(box, "Forgotten: " + term, L"plomak.forgotten");
    return true;
}

LRESULT CALLBACK TermEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Taken as the key goes down: the edit field deletes on WM_KEYDOWN, and the box follows its
    // text with the list's highlight, so by the release the highlight would be the text's.
    if (message == WM_KEYDOWN && wParam == VK_DELETE) {
        const bool repeat = (lParam & (1 << 30)) != 0;
        try {
            if (!repeat) {
                DeleteForgot = ForgetHighlightedTerm();
            }
        } catch (...) {
            NoteFailure("forgetting the highlighted term");
            DeleteForgot = false;
        }
        // A press that forgot is not an edit: the text stays as it was.
        if (DeleteForgot) {
            return 0;
        }
    } else if (message == WM_KEYUP && wParam == VK_DELETE) {
        DeleteForgot = false;
    }
    return CallWindowProcW(SavedEditProc, window, message, wParam, lParam);
}

}  // namespace
