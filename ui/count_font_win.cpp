#include "ui/count_font_win.h"

#include "base/handle_win.h"
#include "ui/control_table.h"
#include "ui/dialog_host_win.h"
#include "ui/label_text_win.h"
#include "ui/layout.h"

#include <utility>

namespace {

UniqueGdi CountFont;

// 14 points in the system's default face, at the dialog's DPI.
HFONT MakeCountFont() {
    LOGFONTA font{};
    font.lfHeight = -ScaleToDpi(CountFontHeight, MainDialogDpi);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = ANSI_CHARSET;
    return CreateFontIndirectA(&font);
}

}  // namespace

void GiveCountFont(HWND dialog) {
    CountFont.reset(MakeCountFont());
    HWND label = GetDlgItem(dialog, IdCountLabel);
    // Not redrawn by the label itself, which would draw the text in the new font over the old one.
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(CountFont.get()), FALSE);
    RepaintLabel(label);
}

void RescaleCountFont(HWND dialog) {
    if (!CountFont) {
        return;
    }
    // The label shows the old font until it has the new one.
    UniqueGdi previous = std::move(CountFont);
    GiveCountFont(dialog);
}
