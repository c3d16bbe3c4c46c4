/*
 * Checks a store of path texts against a plain vector of strings that is given the same texts in
 * the same order. Generated entries of many lengths go in, whole or as a head and a tail, and are
 * read back by index after appending, trimming and clearing. The byte counts the store reports are
 * checked too, so a trim or clear has to give up memory as well as entries.
 */
#include "scan/path_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The index in digits follows the run of letters: i = 302 gives "q302", while i = 301 gives an
// empty text.
std::string EntryText(size_t i) {
    // Lengths 0 to 300, so entries cross text blocks and some are empty.
    return std::string(i % 301, static_cast<char>('a' + i % 26)) + (i % 301 ? std::to_string(i) : "");
}

std::vector<std::string> Contents(const PathStore& store) {
    std::vector<std::string> out;
    for (size_t i = 0; i < store.size(); ++i) {
        out.emplace_back(store[i]);
    }
    return out;
}

TEST(PathStoreTest, KeepsEveryEntryAcrossBlocksAndJoinsHeadAndTail) {
    PathStore store;
    std::vector<std::string> expected;
    for (size_t i = 0; i < 20000; ++i) {
        const std::string text = EntryText(i);
        // Cut at a third of the length: "q302" goes in as "q" and "302" and must come back joined.
        store.Append(std::string_view(text).substr(0, text.size() / 3), std::string_view(text).substr(text.size() / 3));
        expected.push_back(text);
    }
    ASSERT_EQ(store.size(), expected.size());
    EXPECT_EQ(Contents(store), expected);
    size_t bytes = 0;
    for (const std::string& text : expected) {
        bytes += text.size();
    }
    EXPECT_EQ(store.TextBytes(), bytes);
}

TEST(PathStoreTest, EntryLongerThanABlockIsKeptWhole) {
    PathStore store;
    const std::string huge(600 * 1024, 'x');
    store.Append("a");
    store.Append(huge, "!");
    store.Append("b");
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store[0], "a");
    EXPECT_EQ(store[1], huge + "!");
    EXPECT_EQ(store[2], "b");
}

TEST(PathStoreTest, TrimKeepsThePrefixReleasesRoomAndCanGrowAgain) {
    // 0 drops everything, 19999 a single entry and 20000 nothing.
    const size_t counts[] = {0, 1, 4095, 4096, 4097, 5000, 19999, 20000};
    for (size_t count : counts) {
        SCOPED_TRACE("trim to " + std::to_string(count));
        PathStore store;
        std::vector<std::string> expected;
        for (size_t i = 0; i < 20000; ++i) {
            expected.push_back(EntryText(i));
            store.Append(expected.back());
        }
        expected.resize(count);
        store.TrimTo(count);
        EXPECT_EQ(Contents(store), expected);
        size_t bytes = 0;
        for (const std::string& text : expected) {
            bytes += text.size();
        }
        EXPECT_EQ(store.TextBytes(), bytes);
        // Exactly the texts plus the index: 16 bytes an entry on 64-bit, 8 on 32-bit, and the block lists.
        EXPECT_LE(store.HeldBytes(), bytes + count * 2 * sizeof(void*) + 4096);
        // The texts are shifted by 7 so that they differ from those trimmed away: after a trim to
        // 0, entry 0 is now EntryText(7), and a leftover of the old text would show.
        for (size_t i = 0; i < 5000; ++i) {
            expected.push_back(EntryText(i + 7));
            store.Append(expected.back());
        }
        EXPECT_EQ(Contents(store), expected);
    }
}

TEST(PathStoreTest, ClearHoldsNothing) {
    PathStore store;
    for (int i = 0; i < 5000; ++i) {
        store.Append("Summer trip\\", "beach day.mp4");
    }
    store.Clear();
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.HeldBytes(), 0u);
    store.Append("clip.avi");
    EXPECT_EQ(store[0], "clip.avi");
}

}  // namespace
