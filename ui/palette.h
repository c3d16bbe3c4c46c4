#pragma once
// The colours the dialog draws with: those it has always had, or, while the system's high contrast
// is on, the system's own. One choice, made here; the picture and the labels take what it gives.
// Colours are packed 0x00BBGGRR values, as the system's.
// Uses no process-wide variable.
#include <cstdint>

// The flag of the system's high-contrast setting that says it is on (HCF_HIGHCONTRASTON).
constexpr std::uint32_t HighContrastOnFlag = 0x1;

// The system colours a high-contrast palette is made of.
struct SystemColours {
    std::uint32_t window;      // COLOR_WINDOW: behind every text
    std::uint32_t windowText;  // COLOR_WINDOWTEXT: the labels, the count, the picture's strokes
    std::uint32_t hotLight;    // COLOR_HOTLIGHT: the link
    std::uint32_t buttonFace;  // COLOR_BTNFACE: the picture's top row in the colours of old
};

struct Palette {
    bool highContrast;
    std::uint32_t canvasFill;  // the picture's ground before anything is drawn on it
    bool gradient;             // the grey gradient over that ground
    bool jitteredStrokes;      // the emblem's strokes each in a grey of a random red; else strokeColour
    std::uint32_t strokeColour;
    std::uint32_t versionColour;
    std::uint32_t linkColour;
    std::uint32_t foundColour;     // the count when something matched
    std::uint32_t notFoundColour;  // the count when nothing did
    bool operator==(const Palette&) const = default;
};

// The palette for the system's high-contrast flags (SPI_GETHIGHCONTRAST) and colours: today's
// colours unless the on flag is set, whatever the system's colours are.
Palette ChoosePalette(std::uint32_t highContrastFlags, const SystemColours& system);
