#include "ui/label_text_win.h"

#include "base/failure_note_win.h"
#include "ui/control_table.h"

#include <string_view>

void SetLabelText(HWND label, const std::string& text) {
    if (!label) {
        return;
    }
    // A static control draws a new text as soon as it has it, straight over the old one; with
    // redrawing off it only takes the text, and the repaint below shows it on a clean picture.
    const bool shown = (GetWindowLongA(label, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown) {
        SendMessageA(label, WM_SETREDRAW, FALSE, 0);
    }
    if (!SetWindowTextA(label, text.c_str())) {
        NoteFailure("setting a label's text", text, GetLastError());
    }
    if (shown) {
        // Turning redrawing back on puts back WS_VISIBLE, which turning it off took away.
        SendMessageA(label, WM_SETREDRAW, TRUE, 0);
    }
    RepaintLabel(label);
}

void RepaintLabel(HWND label) {
    if (!label) {
        return;
    }
    // The picture first, the label last: neither clips the other, and the order in which the
    // system would paint siblings is left out of it.
    if (HWND canvas = GetDlgItem(GetParent(label), IdCanvas); canvas && canvas != label) {
        RECT behind{};
        GetWindowRect(label, &behind);
        MapWindowPoints(HWND_DESKTOP, canvas, reinterpret_cast<POINT*>(&behind), 2);
        if (!RedrawWindow(canvas, &behind, nullptr, RDW_INVALIDATE | RDW_UPDATENOW)) {
            NoteFailure("painting the picture behind a label", std::string_view(), GetLastError());
        }
    }
    if (!RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW)) {
        NoteFailure("painting a label", std::string_view(), GetLastError());
    }
}
