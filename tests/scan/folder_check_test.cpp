// The rule that tells which folders a walk listed are listed again at a search, as a table.
#include "scan/folder_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs MustListAgain over a table of folder states. Each row starts from the same quiet folder,
// may alter what the walk recorded, then takes a copy of those facts as the present ones and may
// alter the copy. A change to the record thus shows on both sides and tests the record alone,
// while a change to the copy tests the comparison. Times count 10,000,000 units to the second.
constexpr uint64_t kSecond = 10000000ULL;
constexpr uint64_t kListedAt = 1000000 * kSecond;

// A folder listed a minute after its last change, on a volume that keeps folder times.
WalkedFolder Listed() {
    WalkedFolder folder;
    folder.path = "a\\";
    // Both times lie at least 50 s before the listing, far outside the 2 s margin that later rows
    // probe, so the unaltered folder need not be listed again.
    folder.facts = {kListedAt - 60 * kSecond, kListedAt - 50 * kSecond, 0x5a000000, 4711, 0x10};
    folder.listedAt = kListedAt;
    // Both flags must be true for the base row to expect no listing; rows below clear each in
    // turn.
    folder.listable = true;
    folder.timesKept = true;
    return folder;
}

TEST(FolderCheckTest, WhichFoldersAreListedAgain) {
    const struct {
        const char* name;
        std::function<void(WalkedFolder&)> listed;  // what the folder was at the walk
        // Attributes start at 0x10: 0x11 (read-only) asks for a new listing, 0x32 (hidden and
        // archive added) does not.
        std::function<void(FolderFacts&)> now;     // what the system tells of it now
        bool gone;
        bool again;
    } rows[] = {
        {"nothing changed", {}, {}, false, false},
        {"an entry made or removed in it", {}, [](FolderFacts& f) { f.lastWrite += kSecond; f.changeTime += kSecond; }, false, true},
        {"its time put back after an entry was made", {}, [](FolderFacts& f) { f.changeTime += 120 * kSecond; }, false, true},
        {"its last-write time alone moved", {}, [](FolderFacts& f) { f.lastWrite -= 1; }, false, true},
        {"renamed into its place, same times", {}, [](FolderFacts& f) { f.fileId = 4712; }, false, true},
        {"on another volume, same index", {}, [](FolderFacts& f) { f.volume = 0x5a000001; }, false, true},
        {"made read-only", {}, [](FolderFacts& f) { f.attributes |= 0x1; }, false, true},
        {"became a link", {}, [](FolderFacts& f) { f.attributes |= 0x400; }, false, true},
        {"became a file", {}, [](FolderFacts& f) { f.attributes = 0x20; }, false, true},
        {"archive or hidden attribute set", {}, [](FolderFacts& f) { f.attributes |= 0x20 | 0x2; }, false, false},
        {"gone", {}, {}, true, true},
        {"could not be listed", [](WalkedFolder& w) { w.listable = false; }, {}, false, true},
        {"on a volume that keeps no folder times", [](WalkedFolder& w) { w.timesKept = false; }, {}, false, true},
        {"reached through a link, on a volume that keeps times", [](WalkedFolder& w) { w.viaLink = true; }, {}, false, false},
        {"reached through a link, on one that keeps none",
         [](WalkedFolder& w) { w.viaLink = true; w.timesKept = false; }, {}, false, true},
        {"changed 1 s before its listing", [](WalkedFolder& w) { w.facts.lastWrite = kListedAt - kSecond; }, {}, false, true},
        {"changed just under 2 s before it",
         [](WalkedFolder& w) { w.facts.lastWrite = kListedAt - 2 * kSecond + 1; }, {}, false, true},
        {"changed 2 s before it", [](WalkedFolder& w) { w.facts.lastWrite = kListedAt - 2 * kSecond; }, {}, false, false},
        {"a time in the future", [](WalkedFolder& w) { w.facts.lastWrite = kListedAt + 3600 * kSecond; }, {}, false, true},
        {"its change time alone was near its listing",
         [](WalkedFolder& w) { w.facts.changeTime = kListedAt; }, {}, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WalkedFolder listed = Listed();
        // An empty function means no alteration; calling it would throw std::bad_function_call.
        if (row.listed) {
            row.listed(listed);
        }
        // Copied after the record was altered, so a last write 19,999,999 units before the listing
        // is equal on both sides and only its nearness asks for a new listing; at 20,000,000 none
        // is due.
        FolderFacts now = listed.facts;
        if (row.now) {
            row.now(now);
        }
        // A null pointer stands for a folder that is gone.
        EXPECT_EQ(MustListAgain(listed, row.gone ? nullptr : &now), row.again);
    }
}

}  // namespace
