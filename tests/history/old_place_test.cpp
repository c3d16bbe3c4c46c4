/*
 * Checks, on strings alone, how the name of a temporary is built from a number and a 32-bit tag
 * and how the number is read back from it. One test goes both ways over the same names; the other
 * feeds the reader names that differ from the pattern, mostly in one place, and expects no number.
 */
#include "history/old_place.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The number is padded to at least three digits and the tag to eight lower-case hex digits: 42
// with 0x0123abcd gives 042 and 0123abcd.
TEST(BringInTemporary, NameCarriesTheNumberAndTheTag) {
    const struct {
        int number;
        std::uint32_t tag;
        const char* name;
    } cases[] = {
        {1, 0, "plomak.001.in-00000000.tmp"},
        {42, 0x0123abcd, "plomak.042.in-0123abcd.tmp"},
        {999, 0xffffffff, "plomak.999.in-ffffffff.tmp"},
        {1000, 0x80000001, "plomak.1000.in-80000001.tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BringInTemporaryName(c.number, c.tag), c.name);
        EXPECT_EQ(BringInTemporaryNumber(c.name), c.number);
    }
}

// The roaming folder holds other programs' files: only a name this program makes is one of its
// temporaries, in whatever letter case the file system shows it.
TEST(BringInTemporary, OnlyItsOwnNamesAreKnown) {
    // Each number has one accepted spelling: 7 is 007, while 07 and 0007 are refused, and so is
    // 000. The tag needs exactly eight hex digits, and nothing may stand before or after the name.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"PLOMAK.007.IN-89ABCDEF.TMP", 7},
        {"Plomak.007.In-89abCDef.Tmp", 7},
        {"plomak.007.in-89abcdef.tmp.", std::nullopt},
        {"plomak.007.in-89abcde.tmp", std::nullopt},
        {"plomak.007.in-89abcdef0.tmp", std::nullopt},
        {"plomak.007.in-89abcdeg.tmp", std::nullopt},
        {"plomak.007.in-89abcde .tmp", std::nullopt},
        {"plomak.007.in_89abcdef.tmp", std::nullopt},
        {"plomak.007.on-89abcdef.tmp", std::nullopt},
        {"plomak.007.in-89abcdef.tmq", std::nullopt},
        {"plomak.07.in-89abcdef.tmp", std::nullopt},
        {"plomak.0007.in-89abcdef.tmp", std::nullopt},
        {"plomak.000.in-89abcdef.tmp", std::nullopt},
        {"xplomak.007.in-89abcdef.tmp", std::nullopt},
        {".in-89abcdef.tmp", std::nullopt},
        {"plomak.007.tmp", std::nullopt},
        {"plomak.007", std::nullopt},
        {"plo1A2B.tmp", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, number] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(BringInTemporaryNumber(name), number);
    }
}

}  // namespace
