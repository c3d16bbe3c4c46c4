// ScanFolder over real folder trees under Wine.
#include "scan/folder_walk_win.h"
#include "scan/scan_win.h"
#include "tests/scan/scan_support_win.h"
#include "tests/scan/test_files_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testfiles;


// The reference is PlainListing, a simple recursive walk, compared entry by entry, so the order
// counts as much as the set of files. The fixed number 14 guards against both walks missing the
// same file.
TEST(ScanFolderTest, ListsEveryFileDepthFirstInListingOrder) {
    const std::string root = FreshFolder("order") + "\\";
    for (const char* file : {"zeta.mp4", "Mike\\clip.avi", "Mike\\Deep\\one.mp3", "Mike\\Deep\\two.mp3",
                             "Mike\\after.txt", "10.wav", "2.wav", "alpha\\clip.avi", "_x", "bravo\\.hidden",
                             "sys.dat", "hidden.dat", "Caf\xE9\\cr\xE8me br\xFBl\xE9" "e.mkv", "dotted.dir\\README"}) {
        MakeFile(root + file);
    }
    // Folders that hold no file add no entry, so the total stays at 14.
    MakeFolder(root + "only folders\\a\\b\\c");
    // Files marked system or hidden have to be listed like the rest.
    SetFileAttributesA((root + "sys.dat").c_str(), FILE_ATTRIBUTE_SYSTEM);
    SetFileAttributesA((root + "hidden.dat").c_str(), FILE_ATTRIBUTE_HIDDEN);
    const std::vector<std::string> found = Scan(root);
    EXPECT_EQ(found, PlainListing(root));
    EXPECT_EQ(found.size(), 14u);
    for (const char* expected : {"sys.dat", "hidden.dat", "alpha\\clip.avi", "Mike\\clip.avi", "bravo\\.hidden",
                                 "Caf\xE9\\cr\xE8me br\xFBl\xE9" "e.mkv"}) {
        EXPECT_NE(std::find(found.begin(), found.end(), expected), found.end()) << expected;
    }
    // A subfolder's files stand together, where the subfolder stands in its parent's listing.
    const auto first = std::find_if(found.begin(), found.end(), [](const std::string& f) {
        return f.rfind("Mike\\", 0) == 0;
    }) - found.begin();
    // Without a file under "Mike\", first would equal found.size(). The assert then stops the test
    // before the iterators below run past the end.
    ASSERT_LE(first + 4, static_cast<std::ptrdiff_t>(found.size()));
    std::vector<std::string> mike(found.begin() + first, found.begin() + first + 4);
    // Taking four neighbours shows that they stand together; sorting them leaves their order
    // inside the folder to the reference above. "Deep" comes before "after" because capitals sort
    // first by byte value.
    std::sort(mike.begin(), mike.end());
    EXPECT_EQ(mike, (std::vector<std::string>{"Mike\\Deep\\one.mp3", "Mike\\Deep\\two.mp3", "Mike\\after.txt",
                                              "Mike\\clip.avi"}));
}

// Scan handles one waiting message each time the walk calls its hook. A message posted beforehand
// and still waiting afterwards therefore proves that the hook did not run. The root "missing" does
// not exist and must give the same empty result as the folders without files.
TEST(ScanFolderTest, FoldersWithoutFilesGiveNothingAndNeverPump) {
    const std::string base = FreshFolder("empty");
    MakeFolder(base + "\\empty");
    MakeFolder(base + "\\tree\\a\\b\\c");
    MakeFolder(base + "\\tree\\d");
    MakeFolder(base + "\\tree\\d\\e f");
    for (const std::string& root : {base + "\\empty\\", base + "\\missing\\", base + "\\tree\\", base + "\\tree\\d\\e f\\"}) {
        SCOPED_TRACE(root);
        // Clears what an earlier step left waiting. The peek inside also makes sure the thread has
        // a message queue, without which PostThreadMessageA fails.
        DrainMessages();
        PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
        EXPECT_TRUE(Scan(root).empty());
        MSG msg;
        // PM_REMOVE takes the message out again, so the next root starts with an empty queue.
        EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE)) << "a pump ran without a file";
    }
}

// The text "Videos\" occurs again deeper in both paths. Cutting it wherever it stands would turn
// "Videos\Old Videos\name.mp4" into "Old name.mp4"; only the leading root may go.
TEST(ScanFolderTest, RelativeRootIsCutOnlyAtTheFront) {
    const std::string base = FreshFolder("relative");
    MakeFile(base + "\\Videos\\Old Videos\\name.mp4");
    MakeFile(base + "\\Videos\\Videos\\x.mp4");
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(base.c_str()));
    std::vector<std::string> found = Scan("Videos\\");
    // The current directory belongs to the whole process, so it is put back before any check on
    // the result.
    SetCurrentDirectoryA(previous);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Old Videos\\name.mp4", "Videos\\x.mp4"}));
}

// "up" and "absolute" lead to the root, "self" to the folder it stands in, and all three are
// already on the path being walked. "side" leads to sub from outside it, so inner.mp4 is listed a
// second time under that name. A link to a file is listed as a file.
TEST(ScanFolderTest, LinksBackIntoThePathAreNotEntered) {
    const std::string root = FreshFolder("links") + "\\";
    MakeFile(root + "top.mp4");
    MakeFile(root + "sub\\inner.mp4");
    MakeUnixLink(root + "sub\\up", "..");
    MakeUnixLink(root + "sub\\self", ".");
    MakeUnixLink(root + "sub\\absolute", UnixPath(root));
    // A link to a folder that is not on the current path is a folder like any other.
    MakeUnixLink(root + "side", "sub");
    // The target is resolved from sub, so it goes to side and from there back to sub, a loop
    // through two links.
    MakeUnixLink(root + "sub\\loop a", "../side");
    MakeUnixLink(root + "to file.mp4", "top.mp4");
    const DWORD start = GetTickCount();
    std::vector<std::string> found = Scan(root);
    // The difference is unsigned, so it stays right when the tick counter wraps.
    EXPECT_LT(GetTickCount() - start, 10000u);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"side\\inner.mp4", "sub\\inner.mp4", "to file.mp4", "top.mp4"}));
}

TEST(ScanFolderTest, FolderWhosePatternDoesNotFitIsSkippedNeverCut) {
    // The pattern is the folder and "*". Folders are padded to exact pattern lengths around 259.
    const std::string root = FreshFolder("long") + "\\";
    // The 2 taken off stands for the closing backslash and the "*". With a root of 30 characters
    // and the tag "fits", 259 - 30 - 4 - 2 = 223 letters of padding make a folder of 258
    // characters and a pattern of 259. The length asked for must be at least root, tag and 2
    // together, or the unsigned subtraction wraps.
    auto folderWithPattern = [&](size_t patternLength, const std::string& tag) {
        std::string folder = root + tag + std::string(patternLength - root.size() - tag.size() - 2, 'p') + "\\";
        EXPECT_EQ(folder.size() + 1, patternLength);
        return folder;
    };
    // 259 characters and the closing null fill MAX_PATH, 260, exactly.
    const std::string fits = folderWithPattern(259, "fits");
    const std::string over = folderWithPattern(260, "over");
    const std::string beyond = folderWithPattern(300, "far");
    MakeFile(fits + "a.mp4");
    MakeFile(over + "b.mp4");
    MakeFile(beyond + "c.mp4");
    // Below the folder that is skipped, a link back up: a walk with a cut pattern goes round it.
    MakeUnixLink(over + "up", "..");
    // A file name that takes its full path past 259 characters is still listed and stored whole.
    const std::string longName = std::string(200, 'n') + ".mp4";
    MakeFile(root + "n\\" + longName);
    std::vector<std::string> found = Scan(root);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{fits.substr(root.size()) + "a.mp4", "n\\" + longName}));
}

TEST(ScanFolderTest, EntriesOf259To261BytesAreStoredWholeAndMatchedUpTo260) {
    const std::string root = FreshFolder("exact") + "\\";
    // Relative entries: a folder part and a name that together make the length.
    const std::string folderPart = std::string(root.size() < 100 ? 150 - root.size() : 40, 'f') + "\\";
    std::vector<std::string> entries;
    for (size_t length : {259u, 260u, 261u}) {
        std::string entry = folderPart + std::to_string(length) + "x";
        // The 4 keeps room for ".mp4". With a folder part of 101 bytes, "259x" brings the entry to
        // 105, and 150 more letters and the extension make 259.
        entry += std::string(length - entry.size() - 4, 'x') + ".mp4";
        ASSERT_EQ(entry.size(), length);
        MakeFile(root + entry);
        entries.push_back(entry);
    }
    std::vector<std::string> found = Scan(root);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, entries);
    for (const char* term : {"", "X", "26"}) {
        SCOPED_TRACE(std::string("term [") + term + "]");
        // Works on the list that Scan has just filled, so the scan has to come first.
        FilterByTerm(term);
        std::set<std::string> matched;
        for (size_t i = 0; i < MatchList.size(); ++i) {
            matched.emplace(MatchList[i]);
        }
        // "26" stands in the names of the 260 and 261 byte entries, but the longer one is over the
        // limit, which leaves one match. The other two terms fit all three names and lose the same
        // entry, which leaves two.
        EXPECT_EQ(MatchCount(), std::string(term) == "26" ? 1 : 2);
        EXPECT_EQ(matched.count(entries[2]), 0u);
        EXPECT_EQ(matched.count(entries[1]), 1u);
    }
}

TEST(ScanFolderTest, FolderThatVanishesMidScanAddsNothing) {
    const std::string root = FreshFolder("vanish") + "\\";
    for (int i = 0; i < 200; ++i) {
        MakeFile(root + "a\\" + std::to_string(1000 + i));
    }
    MakeFile(root + "b\\first");
    MakeFile(root + "c\\gone 1");
    MakeFile(root + "c\\gone 2");
    MakeFile(root + "d\\last");
    std::vector<int> seen;
    // Runs inside the scan, when the walk's hook handles a message posted to the probe. At a count
    // of 200 the files of a are stored and the one in b is not, so c is removed before the walk
    // gets to it.
    MessageProbe probe([&](UINT) {
        seen.push_back(ScanCount());
        if (ScanCount() == 200) {
            RemoveTree(root + "c");
        } else {
            // With a null window this is a message to the thread itself. It takes a turn of the
            // pump without reaching the probe, so seen gains nothing from it.
            PostMessageA(nullptr, 0, 0, 0);
        }
    });
    // Has to come before the two posts, as it would throw them away too.
    DrainMessages();
    probe.Post(WM_APP);
    probe.Post(WM_APP);
    std::vector<std::string> found = Scan(root);
    EXPECT_EQ(seen, (std::vector<int>{0, 200}));
    // 200 files from a, one from b and one from d.
    EXPECT_EQ(found.size(), 202u);
    EXPECT_EQ(std::count(found.begin(), found.end(), "d\\last"), 1);
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [](const std::string& f) { return f.rfind("c\\", 0) == 0; }), 0);
}

}  // namespace
