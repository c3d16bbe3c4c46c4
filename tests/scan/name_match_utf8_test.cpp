// The name match under UTF-8 as the ANSI code page: natively with the native build's table, under
// Wine with the system's lower-casing.
#include "scan/name_match.h"
#include "tests/scan/match_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

const std::string kCyrillicA = "\xD0\xB0";       // а, 2 bytes, 1 character
const std::string kEmoji = "\xF0\x9F\x8E\xB5";   // U+1F3B5, 4 bytes, 2 characters (a surrogate pair)

TEST(NameMatchUtf8Test, LongEntriesCountCharactersNotBytes) {
    struct Row {
        std::string entry;
        std::string name;
    } rows[] = {
        // 256 Cyrillic letters and ".mp4": 260 characters, 516 bytes: still matched.
        {Repeat(kCyrillicA, 256) + ".mp4", Repeat(kCyrillicA, 256)},
        {Repeat(kCyrillicA, 257) + ".mp4", ""},
        // A character above U+FFFF counts twice, as the system counts it.
        {Repeat(kEmoji, 128) + ".mp4", Repeat(kEmoji, 128)},
        {Repeat(kEmoji, 128) + "x.mp4", ""},
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\\\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3",
         "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F"},  // Привет\Песня.mp3 -> Песня
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry.size());
        EXPECT_EQ(NamePart(row.entry), row.name);
    }
}


TEST(NameMatchUtf8Test, TermsInEveryScriptIgnoreCase) {
    const std::string song = "\xD0\x9F\xD0\x95\xD0\xA1\xD0\x9D\xD0\xAF.mp3";          // ПЕСНЯ.mp3
    const std::string mixed = "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F 2.flac";        // Песня 2.flac
    const std::string greek = "\xCE\x9C\xCE\x8F\xCE\xA3\xCE\x99\xCE\x9A\xCE\x97 \xF0\x9F\x8E\xB5.ogg";  // ΜΏΣΙΚΗ 🎵
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE6\xAD\x8C.mp3";  // 日本の歌
    const std::string cafe = "Caf\xC3\xA9 CR\xC3\x88ME.mp3";                             // Café CRÈME
    const std::string decomposed = "Cafe\xCC\x81.mp3";                                   // e + combining acute
    const std::string stroke = "\xC8\xBA\xE2\xB1\xA2 tune.mp3";                          // Ⱥ Ɫ: lower cases of other lengths
    const std::vector<std::string> all = {song, mixed, greek, japanese, cafe, decomposed, stroke, "plain.mp3"};
    struct Row {
        std::string term;
        std::vector<std::string> matches;
    } rows[] = {
        {"\xD0\xbf\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F", {song, mixed}},            // песня
        {"\xD0\x9F\xD0\x95\xD0\xA1", {song, mixed}},                            // ПЕС
        {"\xCE\xBC\xCF\x8E\xCF\x83", {greek}},                                  // μώσ
        {"\xF0\x9F\x8E\xB5", {greek}},                                          // the emoji itself
        {"\xE6\x97\xA5\xE6\x9C\xAC", {japanese}},
        {"CAF\xC3\x89", {cafe}},                                                // CAFÉ: precomposed only
        {"cr\xC3\xA8me", {cafe}},
        {"e\xCC\x81", {decomposed}},                                            // the combining mark matches itself
        {"\xE2\xB1\xA5\xC9\xAB", {stroke}},                                     // ⱥɫ
        {"TUNE", {stroke}},
        {"", all},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("term [" + row.term + "]");
        EXPECT_EQ(Match(all, row.term), row.matches);
    }
}

// Names whose lower case is longer or shorter than they are, many batches' worth: every match must
// still be the entry it was found in.
TEST(NameMatchUtf8Test, LowerCasesOfOtherLengthsKeepEntriesInStep) {
    PathStore store;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string letters = (i % 2) ? "\xC8\xBA\xC8\xBA" : "\xE2\xB1\xA2\xE2\xB1\xAF";  // ȺȺ or ⱢⱯ
        std::string entry = "F" + std::to_string(i % 5) + "\\" + letters + " " + std::to_string(i) +
                            ((i % 3) ? " \xD0\xA5\xD0\x98\xD0\xA2" : " miss") + ".mp3";  // ХИТ
        if (i % 3) {
            expected.push_back(entry);
        }
        store.Append(entry);
    }
    PathStore matches;
    AppendMatches(store, store.size(), "\xD1\x85\xD0\xB8\xD1\x82", matches);  // хит
    ASSERT_EQ(matches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(matches[i], expected[i]) << i;
    }
}

}  // namespace
