#include "ui/palette.h"

#include "ui/decoration.h"

namespace {

constexpr std::uint32_t kLinkBlue = 0xFF0000;
constexpr std::uint32_t kFoundGreen = 0x006400;
constexpr std::uint32_t kNotFoundRed = 0x0000FF;

}  // namespace

Palette ChoosePalette(std::uint32_t highContrastFlags, const SystemColours& system) {
    if (!(highContrastFlags & HighContrastOnFlag)) {
        return {.highContrast = false, .canvasFill = system.buttonFace, .gradient = true, .jitteredStrokes = true,
                .strokeColour = 0, .versionColour = VersionTextColour, .linkColour = kLinkBlue,
                .foundColour = kFoundGreen, .notFoundColour = kNotFoundRed};
    }
    // Every text in the window-text colour over the window colour, the link in the hot-light
    // colour; the picture the same two colours, with no gradient.
    return {.highContrast = true, .canvasFill = system.window, .gradient = false, .jitteredStrokes = false,
            .strokeColour = system.windowText, .versionColour = system.windowText, .linkColour = system.hotLight,
            .foundColour = system.windowText, .notFoundColour = system.windowText};
}
