// The palette's one choice: today's colours unless the system's high contrast is on, whatever the
// system's colours are; the system's own when it is.
#include "ui/palette.h"

#include <gtest/gtest.h>

namespace {

// High Contrast Black: white text on black, the link yellow, the button face black.
constexpr SystemColours kHighContrastBlack{0x000000, 0xFFFFFF, 0x00FFFF, 0x000000};
// The standard scheme: black text on white, the link a dark blue, the button face light grey.
constexpr SystemColours kStandard{0xFFFFFF, 0x000000, 0xCC6600, 0xF0F0F0};

constexpr std::uint32_t kAvailable = 0x2;  // HCF_AVAILABLE: the feature exists, not that it is on

TEST(PaletteTest, TodaysColoursUnlessHighContrastIsOn) {
    const Palette todayOnBlack{.highContrast = false, .canvasFill = 0x000000, .gradient = true,
                               .jitteredStrokes = true, .strokeColour = 0, .versionColour = 0x808080,
                               .linkColour = 0xFF0000, .foundColour = 0x006400, .notFoundColour = 0x0000FF};
    const Palette todayOnStandard{.highContrast = false, .canvasFill = 0xF0F0F0, .gradient = true,
                                  .jitteredStrokes = true, .strokeColour = 0, .versionColour = 0x808080,
                                  .linkColour = 0xFF0000, .foundColour = 0x006400, .notFoundColour = 0x0000FF};
    const Palette black{.highContrast = true, .canvasFill = 0x000000, .gradient = false, .jitteredStrokes = false,
                        .strokeColour = 0xFFFFFF, .versionColour = 0xFFFFFF, .linkColour = 0x00FFFF,
                        .foundColour = 0xFFFFFF, .notFoundColour = 0xFFFFFF};
    const Palette standardOn{.highContrast = true, .canvasFill = 0xFFFFFF, .gradient = false,
                             .jitteredStrokes = false, .strokeColour = 0x000000, .versionColour = 0x000000,
                             .linkColour = 0xCC6600, .foundColour = 0x000000, .notFoundColour = 0x000000};
    struct Row {
        const char* name;
        std::uint32_t flags;
        SystemColours system;
        Palette expected;
    };
    const Row rows[] = {
        // Off, the picture's ground is the button face as it has always been; nothing else follows
        // the system, even colours of a high-contrast theme.
        {"off, standard colours", 0, kStandard, todayOnStandard},
        {"off, high-contrast colours", 0, kHighContrastBlack, todayOnBlack},
        {"available only", kAvailable, kHighContrastBlack, todayOnBlack},
        {"other flags only", 0xFFFFFFFE, kHighContrastBlack, todayOnBlack},
        {"on", HighContrastOnFlag, kHighContrastBlack, black},
        {"on and available", HighContrastOnFlag | kAvailable, kHighContrastBlack, black},
        {"on, light scheme", HighContrastOnFlag, kStandard, standardOn},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ChoosePalette(row.flags, row.system), row.expected);
    }
}

}  // namespace
