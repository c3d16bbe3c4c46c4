/*
 * Checks the bytes of an extended dialog template, which Windows reads by position alone, so a
 * field that is missing or of the wrong size shifts everything after it. The helpers put
 * little-endian values together from single bytes, and the tests compare them at fixed offsets and
 * check the padding.
 */
#include "ui/dialog_template.h"

#include <gtest/gtest.h>

namespace {

std::uint16_t WordAt(const std::vector<std::uint8_t>& b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t DwordAt(const std::vector<std::uint8_t>& b, size_t at) {
    // The high word is widened before the shift; as a promoted int, a set top bit would be shifted
    // into the sign.
    return WordAt(b, at) | (static_cast<std::uint32_t>(WordAt(b, at + 2)) << 16);
}

TEST(DialogTemplate, ExtendedHeaderFieldsInOrder) {
    const auto b = BuildDialogTemplate({0x00CA0854, 280, 120, " ", 8, 400, 0, 0, "MS Sans Serif"});
    EXPECT_EQ(WordAt(b, 0), 1);            // dlgVer
    EXPECT_EQ(WordAt(b, 2), 0xFFFF);       // signature
    EXPECT_EQ(DwordAt(b, 4), 0u);          // helpID
    EXPECT_EQ(DwordAt(b, 8), 0u);          // exStyle
    EXPECT_EQ(DwordAt(b, 12), 0x00CA0854u);
    EXPECT_EQ(WordAt(b, 16), 0);           // no items
    EXPECT_EQ(WordAt(b, 18), 0);           // x
    EXPECT_EQ(WordAt(b, 20), 0);           // y
    EXPECT_EQ(WordAt(b, 22), 280);
    EXPECT_EQ(WordAt(b, 24), 120);
    EXPECT_EQ(WordAt(b, 26), 0);           // menu
    EXPECT_EQ(WordAt(b, 28), 0);           // class
    // The title has no fixed length, so the offsets from here on hold only for a title of one
    // character.
    EXPECT_EQ(WordAt(b, 30), ' ');         // title " "
    EXPECT_EQ(WordAt(b, 32), 0);
    EXPECT_EQ(WordAt(b, 34), 8);           // point size
    EXPECT_EQ(WordAt(b, 36), 400);         // weight
    EXPECT_EQ(b[38], 0);                   // italic
    EXPECT_EQ(b[39], 0);                   // charset
    const std::string face = "MS Sans Serif";
    for (size_t i = 0; i < face.size(); ++i) {
        EXPECT_EQ(WordAt(b, 40 + 2 * i), static_cast<std::uint16_t>(face[i]));
    }
    EXPECT_EQ(WordAt(b, 40 + 2 * face.size()), 0);
    EXPECT_EQ(b.size() % 4, 0u);
    EXPECT_EQ(b.size(), 68u);  // 40 + 28 bytes of face with its terminator, already DWORD-aligned
}

// Word(7) takes 2 bytes and is padded to 4; aligning again adds nothing. "ab" with its terminator
// brings 4 to 10, padded to 12.
TEST(DialogTemplate, PadsToDword) {
    TemplateWriter w;
    w.Word(7);
    w.AlignToDword();
    EXPECT_EQ(w.Bytes().size(), 4u);
    w.AlignToDword();
    EXPECT_EQ(w.Bytes().size(), 4u);
    w.Text("ab");  // 6 bytes
    w.AlignToDword();
    EXPECT_EQ(w.Bytes().size(), 12u);
}

}  // namespace
