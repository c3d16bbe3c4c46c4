// Runs natively with the Windows-1252 table and under Wine with the system's CharLowerBuffA.
#include "scan/name_match.h"
#include "tests/scan/match_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The name runs from the last backslash or colon to the last dot after it, so "C:clip.avi" gives
// "clip" and the dot in "Docs.old\README" cuts nothing. An entry over 260 bytes has no name at
// all: 256 + 4 = 260 still gives one, 257 + 4 = 261 gives "".
TEST(NameMatchTest, NamePartOfAnEntry) {
    struct Row {
        std::string entry;
        std::string name;
    } rows[] = {
        {"clip.avi", "clip"},
        {"Summer trip\\beach day.mp4", "beach day"},
        {"Music\\archive.tar.gz", "archive.tar"},
        {"Docs.old\\README", "README"},
        {".mp4", ""},
        {"", ""},
        {"a\\b\\", ""},
        {"C:clip.avi", "clip"},
        {"stream:part.x.y", "part.x"},
        {"folder.x\\name.", "name"},
        {std::string(256, 'n') + ".mp4", std::string(256, 'n')},  // 260 bytes: still matched
        {std::string(257, 'n') + ".mp4", ""},                    // 261 bytes: never
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("[" + row.entry + "]");
        EXPECT_EQ(NamePart(row.entry), row.name);
    }
}


// Case is ignored, and the term is looked for in the name alone: "summer" misses "Summer
// trip\beach day.mp4" because it stands in the folder, and "day.m" because it crosses into the
// extension. Matches keep the order of the entries. An empty term takes the entries that have a
// name, so ".mp4" and "x\.hidden" drop out.
TEST(NameMatchTest, TermAgainstEntries) {
    // 200 + 1 + 56 + 4 = 261. The name itself has just 56 bytes, so this row shows that the limit
    // covers the whole entry, folder included.
    const std::string deep = std::string(200, 'd') + "\\" + std::string(56, 'x') + ".mp4";  // 261 bytes
    const std::string fits = std::string(199, 'd') + "\\" + std::string(56, 'x') + ".mp4";   // 260 bytes
    struct Row {
        std::string term;
        std::vector<std::string> entries;
        std::vector<std::string> matches;
    } rows[] = {
        {"MP4", {"clip.mp4", "mp4 test.avi"}, {"mp4 test.avi"}},
        {"beach", {"Summer trip\\beach day.mp4"}, {"Summer trip\\beach day.mp4"}},
        {"summer", {"Summer trip\\beach day.mp4"}, {}},
        {"day.m", {"beach day.mp4"}, {}},
        {"a.b", {"a.b.c"}, {"a.b.c"}},
        {"", {"clip.avi", ".mp4", "x\\.hidden", "README"}, {"clip.avi", "README"}},
        {" day", {"beach day.mp4", "beachday.mp4"}, {"beach day.mp4"}},
        {"day ", {"beach day.mp4", "day one.mp4"}, {"day one.mp4"}},
        {"\xC4rger", {"\xE4rger.mp3", "\xC4RGER.mp3", "Arger.mp3"}, {"\xE4rger.mp3", "\xC4RGER.mp3"}},
        {"clip", {"A\\clip.avi", "B\\Clip.avi", "A\\other.avi"}, {"A\\clip.avi", "B\\Clip.avi"}},
        {"anything", {}, {}},
        {"", {deep, fits}, {fits}},
        {"x", {deep, fits}, {fits}},
        {"%", {"50% off #2.mp4", "100%AB.mp3", "plain.mp3"}, {"50% off #2.mp4", "100%AB.mp3"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("term [" + row.term + "]");
        EXPECT_EQ(Match(row.entries, row.term), row.matches);
    }
}

// All three entries hold the term, so a result of two can come only from the count passed in.
TEST(NameMatchTest, OnlyTheFirstCountEntriesAreSearched) {
    PathStore store;
    for (const char* entry : {"one.mp4", "two one.mp4", "three one.mp4"}) {
        store.Append(entry);
    }
    PathStore matches;
    AppendMatches(store, 2, "ONE", matches);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[1], "two one.mp4");
}

TEST(NameMatchTest, ManyEntriesSpanningBatchesKeepTheirOrder) {
    PathStore store;
    std::vector<std::string> expected;
    for (int i = 0; i < 30000; ++i) {
        // Two entries in three hit, 20000 of the 30000. For i = 8 the text is "Folder 1\Name 8
        // Hit.mp4", since 8 % 7 = 1 and 8 % 3 = 2.
        std::string entry = "Folder " + std::to_string(i % 7) + "\\Name " + std::to_string(i) +
                            ((i % 3) ? " Hit" : " miss") + ".mp4";
        if (i % 3) {
            expected.push_back(entry);
        }
        store.Append(entry);
    }
    PathStore matches;
    AppendMatches(store, store.size(), "hIT", matches);
    ASSERT_EQ(matches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(matches[i], expected[i]) << i;
    }
}

TEST(NameMatchTest, AMatchMadeAPartAtATimeIsTheWholeMatch) {
    PathStore store;
    for (int i = 0; i < 5000; ++i) {
        store.Append("Folder " + std::to_string(i % 7) + "\\Name " + std::to_string(i) + ((i % 3) ? " Hit" : " miss") +
                     ".mp4");
    }
    PathStore whole;
    AppendMatches(store, store.size(), "hIT", whole);
    // Parts of 4999 leave a last part of one entry, and 9000 reaches past the end, where std::min
    // cuts it to 5000.
    for (size_t part : {size_t{1}, size_t{7}, size_t{333}, size_t{4999}, size_t{5000}, size_t{9000}}) {
        SCOPED_TRACE("parts of " + std::to_string(part));
        PathStore matches;
        for (size_t from = 0; from < store.size(); from += part) {
            AppendMatchesBetween(store, from, std::min(store.size(), from + part), "hIT", matches);
        }
        ASSERT_EQ(matches.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            ASSERT_EQ(matches[i], whole[i]) << i;
        }
    }
    // The empty term would match these entries, so it is the empty range from 10 to 10 that yields
    // nothing.
    PathStore none;
    AppendMatchesBetween(store, 10, 10, "", none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
