#include "ui/count_font_win.h"

#include "base/handle_win.h"
#include "ui/control_table.h"
#include "ui/dialog_host_win.h"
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
    SendMessageA(GetDlgItem(dialog, IdCountLabel), WM_SETFONT, reinterpret_cast<WPARAM>(CountFont.get()), TRUE);
}

void RescaleCountFont(HWND dialog) {
    if (!CountFont) {
        return;
    }
    // The label shows the old font until it has the new one.
    UniqueGdi previous = std::move(CountFont);
    GiveCountFont(dialog);
}
