#include "ui/palette_win.h"

#include "ui/control_table.h"
#include "ui/dialog_host_win.h"

#include <optional>

namespace {

std::optional<Palette> Current;
// Whether the count shows a match, once it shows.
std::optional<bool> CountFound;

SystemColours SystemColoursNow() {
    return {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_HOTLIGHT),
            GetSysColor(COLOR_BTNFACE)};
}

void ApplyLabelColours() {
    const Palette& palette = DialogPalette();
    SetControlColours(IdHelpLink, static_cast<LONG>(palette.linkColour), TransparentColour);
    // Until ShowCountColour has run, or after TakeSystemPalette, there is no result and the count
    // label's colours are left alone.
    if (CountFound) {
        SetControlColours(IdCountLabel, static_cast<LONG>(*CountFound ? palette.foundColour : palette.notFoundColour),
                          TransparentColour);
    }
}

}  // namespace

const Palette& DialogPalette() {
    if (!Current) {
        // Flags of 0 give the ordinary colours even when high contrast is on.
        Current = ChoosePalette(0, SystemColoursNow());
    }
    return *Current;
}

Palette SystemPalette() {
    HIGHCONTRASTA contrast{};
    contrast.cbSize = sizeof contrast;
    // A failed query counts as high contrast off.
    const DWORD flags = SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) ? contrast.dwFlags : 0;
    return ChoosePalette(flags, SystemColoursNow());
}

void TakeSystemPalette() {
    Current = SystemPalette();
    CountFound.reset();
    ApplyLabelColours();
}

bool SetDialogPalette(const Palette& palette) {
    const bool changed = DialogPalette() != palette;
    Current = palette;
    ApplyLabelColours();
    return changed;
}

void ShowCountColour(bool found) {
    CountFound = found;
    ApplyLabelColours();
}
