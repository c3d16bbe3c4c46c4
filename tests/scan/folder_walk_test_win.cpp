// FolderWalk over real trees under Wine, built twice (the legacy code page and UTF-8): walked in
// slices of any size it gives what a plain recursive walk with the same rules gives, and after a
// change its update gives what a new walk gives, listing only the folders that changed.
#include "base/ansi_win.h"
#include "base/handle_win.h"
#include "scan/folder_walk_win.h"
#include "tests/scan/test_files_win.h"
#include "tests/scan/walk_trees_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testfiles;
using namespace walktrees;

// The yardstick: one recursive walk in the listing order, with the walk's rules written plainly.
// UTF-16 listing, names given as ANSI; "." and ".." skipped; a subfolder entered only when its
// pattern fits in 259 units and its name survives the code page; a link entered only when its
// target is known and is none of the folders on the current path.
class RecursiveWalk {
public:
    explicit RecursiveWalk(const std::string& root) : root_(AnsiToWide(root)) {}

    std::vector<std::string> Files() {
        if (root_.size() + 1 <= MAX_PATH - 1) {
            List(root_, "");
        }
        return files_;
    }

private:
    struct Identity {
        bool known = false;
        BY_HANDLE_FILE_INFORMATION info{};
        bool Same(const Identity& other) const {
            return known && other.known && info.dwVolumeSerialNumber == other.info.dwVolumeSerialNumber &&
                   info.nFileIndexHigh == other.info.nFileIndexHigh && info.nFileIndexLow == other.info.nFileIndexLow;
        }
    };

    static Identity IdentityOf(const std::wstring& folder) {
        Identity identity;
        UniqueFile handle(CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        identity.known = handle && GetFileInformationByHandle(handle.get(), &identity.info);
        return identity;
    }

    void List(const std::wstring& folder, const std::string& relative) {
        path_.push_back(IdentityOf(folder));
        WIN32_FIND_DATAW entry;
        UniqueFind find(FindFirstFileW((folder + L"*").c_str(), &entry));
        while (find) {
            const std::wstring name = entry.cFileName;
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                files_.push_back(relative + WideToAnsi(name));
            } else if (name != L"." && name != L".." && folder.size() + name.size() + 2 <= MAX_PATH - 1 &&
                       IsExactAnsi(name, WideToAnsi(name)) && Enters(folder + name, entry.dwFileAttributes)) {
                List(folder + name + L"\\", relative + WideToAnsi(name) + "\\");
            }
            if (!FindNextFileW(find.get(), &entry)) {
                break;
            }
        }
        path_.pop_back();
    }

    bool Enters(const std::wstring& folder, DWORD attributes) const {
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            return true;
        }
        const Identity target = IdentityOf(folder);
        if (!target.known) {
            return false;
        }
        for (const Identity& onPath : path_) {
            if (onPath.Same(target)) {
                return false;
            }
        }
        return true;
    }

    std::wstring root_;
    std::vector<Identity> path_;
    std::vector<std::string> files_;
};

TEST(FolderWalkTest, SlicesOfAnySizeGiveTheRecursiveWalksEntriesInItsOrder) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } trees[] = {
        {"nested and empty folders", MakeNested},
        {"a link loop", MakeLinks},
        {"names in every script", MakeNames},
        {"long paths", MakeLongPaths},
        {"an empty folder", [](const std::string&) {}},
    };
    for (const auto& tree : trees) {
        SCOPED_TRACE(tree.name);
        const std::string root = FreshFolder(std::string("walk ") + tree.name) + "\\";
        tree.make(root);
        const std::vector<std::string> expected = RecursiveWalk(root).Files();
        for (size_t slice : {1u, 7u, 200u, 0u}) {
            SCOPED_TRACE("slice " + std::to_string(slice));
            PathStore list;
            list.Append("left from before");
            FolderWalk walk(root, list);
            EXPECT_TRUE(list.empty());
            size_t slices = 1;
            while (!walk.Advance(slice)) {
                ++slices;
            }
            EXPECT_TRUE(walk.Ended());
            EXPECT_FALSE(walk.Stopped());
            EXPECT_EQ(Entries(list), expected);
            if (slice == 1 && !expected.empty()) {
                EXPECT_GT(slices, expected.size());
            }
        }
    }
}

// Names that the plain form of a path would trim (NTFS keeps them, and copies from other systems
// bring them): each folder is listed as itself, "Album." never as "Album", and a root given with
// such a name is that folder, in the walk and in its update.
TEST(FolderWalkTest, NamesEndingInADotOrASpaceAreTheirOwnFolders) {
    const std::string tree = FreshFolder("walk trailing dots") + "\\";
    for (const char* file : {"Album\\a.mp3", "Album.\\b.mp3", "Album..\\c.mp3", "Album \\d.mp3", "Album. \\e.mp3",
                             "Album.\\Inner.\\f.mp3", "song.", "song ", "song"}) {
        MakeFile(tree + file);
    }
    const struct {
        const char* root;
        std::vector<std::string> files;  // sorted
    } rows[] = {
        {"", {"Album \\d.mp3", "Album. \\e.mp3", "Album..\\c.mp3", "Album.\\Inner.\\f.mp3", "Album.\\b.mp3",
              "Album\\a.mp3", "song", "song ", "song."}},
        {"Album.\\", {"Inner.\\f.mp3", "b.mp3"}},
        {"Album..\\", {"c.mp3"}},
        {"Album \\", {"d.mp3"}},
        {"Album\\", {"a.mp3"}},
        {"Album.\\Inner.\\", {"f.mp3"}},
        {"Album.\\..\\Album..\\", {"c.mp3"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("[") + row.root + "]");
        PathStore list;
        FolderWalk walk(tree + row.root, list);
        EXPECT_TRUE(walk.Advance(0));
        std::vector<std::string> files = Entries(list);
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, row.files);
        walk.Check();
        walk.Update({});
        files = Entries(list);
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, row.files);
    }
}

// Run as an ordinary user by the script beside this test, on its tree: the folders that user may
// not list give nothing, to the walk as to the recursive one, and still nothing after a check.
TEST(FolderWalkTest, DeniedFoldersGiveWhatTheRecursiveWalkGives) {
    char tree[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("PLOMAK_DENIED_TREE", tree, MAX_PATH)) {
        GTEST_SKIP() << "run by walk_as_ordinary_user.sh, as an ordinary user";
    }
    const std::string root = std::string(tree) + "\\";
    const std::vector<std::string> expected = RecursiveWalk(root).Files();
    EXPECT_EQ(expected, (std::vector<std::string>{"a\\one.mp4", "b\\after.mp4", "c\\two.mp4"}));
    for (size_t slice : {1u, 7u, 0u}) {
        SCOPED_TRACE("slice " + std::to_string(slice));
        PathStore list;
        FolderWalk walk(root, list);
        while (!walk.Advance(slice)) {
        }
        EXPECT_EQ(Entries(list), expected);
        walk.Check();
        walk.Update({});
        EXPECT_EQ(Entries(list), expected);
    }
}

// Resumed by the search: the hook comes at every multiple of 200 listed before the next file,
// counting the files listed in earlier slices without a hook, and a stop ends the walk there.
TEST(FolderWalkTest, HookAfterHooklessSlicesAndAStopThere) {
    const std::string root = FreshFolder("walk hook") + "\\";
    MakeNested(root);
    const std::vector<std::string> expected = RecursiveWalk(root).Files();
    ASSERT_GT(expected.size(), 400u);
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped at 400" : "to the end");
        PathStore list;
        FolderWalk walk(root, list);
        while (list.size() < 150) {
            ASSERT_FALSE(walk.Advance(1));
        }
        std::vector<size_t> seen;
        walk.Advance(0, [&] {
            seen.push_back(list.size());
            return stop && list.size() == 400;
        });
        EXPECT_TRUE(walk.Ended());
        EXPECT_EQ(walk.Stopped(), stop);
        if (stop) {
            EXPECT_EQ(seen, (std::vector<size_t>{200, 400}));
            EXPECT_EQ(Entries(list), std::vector<std::string>(expected.begin(), expected.begin() + 400));
        } else {
            EXPECT_EQ(seen, (std::vector<size_t>{200, 400}));
            EXPECT_EQ(Entries(list), expected);
        }
    }
}

// A tree made by make, its folders aged, then whatever justBefore does, and walked to its end.
struct WalkedTree {
    using Maker = std::function<void(const std::string&)>;
    WalkedTree(const std::string& name, const Maker& make, const Maker& justBefore = {})
        : root(Made(name, make, justBefore)), walk(root, list) {
        EXPECT_TRUE(walk.Advance(0));
    }
    static std::string Made(const std::string& name, const Maker& make, const Maker& justBefore) {
        const std::string folder = FreshFolder(name) + "\\";
        make(folder);
        AgeFolders(folder);
        if (justBefore) {
            justBefore(folder);
        }
        return folder;
    }
    const std::string root;
    PathStore list;
    FolderWalk walk;
};

TEST(FolderWalkTest, AfterAChangeTheUpdateListsOnlyWhatChangedAndGivesANewWalksEntries) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
        Freshness freshness;
        size_t listed;  // folders listed by the update
    } rows[] = {
        {"nothing", [](const std::string&) {}, Freshness::Fresh, 0},
        {"a file made deep down", [](const std::string& r) { MakeFile(r + "a\\b\\c\\new.mp4"); }, Freshness::Changed, 1},
        {"a file renamed", [](const std::string& r) { MoveFileA((r + "d\\five.mp4").c_str(), (r + "d\\5.mp4").c_str()); },
         Freshness::Changed, 1},
        {"a file deleted", [](const std::string& r) { DeleteFileA((r + "a\\b\\two.mp4").c_str()); }, Freshness::Changed, 1},
        {"a new folder with files", [](const std::string& r) {
             MakeFile(r + "a\\b\\new\\x.mp4");
             MakeFile(r + "a\\b\\new\\y\\z.mp4");
         }, Freshness::Changed, 3},
        {"a folder removed", [](const std::string& r) { RemoveTree(r + "a\\b\\c"); }, Freshness::Changed, 1},
        {"a folder renamed", [](const std::string& r) { MoveFileA((r + "d").c_str(), (r + "dd").c_str()); },
         Freshness::Changed, 3},
        {"a file in the root and one in an empty folder", [](const std::string& r) {
             MakeFile(r + "first.mp4");
             MakeFile(r + "empty\\now.mp4");
         }, Freshness::Changed, 2},
        {"the root removed", [](const std::string& r) { RemoveTree(r.substr(0, r.size() - 1)); }, Freshness::Changed, 1},
        {"a file made, its folder's time put back", [](const std::string& r) {
             WithTimesPutBack(r, {"a\\b\\c"}, [&] { MakeFile(r + "a\\b\\c\\new.mp4"); });
         }, Freshness::Changed, 1},
        {"a file deleted, its folder's time put back", [](const std::string& r) {
             WithTimesPutBack(r, {"a\\b"}, [&] { DeleteFileA((r + "a\\b\\two.mp4").c_str()); });
         }, Freshness::Changed, 1},
        {"a file renamed, its folder's time put back", [](const std::string& r) {
             WithTimesPutBack(r, {"d"}, [&] { MoveFileA((r + "d\\five.mp4").c_str(), (r + "d\\5.mp4").c_str()); });
         }, Freshness::Changed, 1},
        // d and g have the same time (the tree was aged): swapped, each path leads to the other folder.
        {"two sibling folders swapped, the times put back", [](const std::string& r) {
             WithTimesPutBack(r, {"", "d", "g"}, [&] {
                 MoveFileA((r + "d").c_str(), (r + "swap").c_str());
                 MoveFileA((r + "g").c_str(), (r + "d").c_str());
                 MoveFileA((r + "swap").c_str(), (r + "g").c_str());
             });
         }, Freshness::Changed, 4},
        {"a folder replaced by another of its name and time", [](const std::string& r) {
             const FILETIME time = LastWriteOf(r + "a\\b\\c");
             MakeFile(r + "other\\three.mp4");
             MakeFile(r + "other\\more.mp4");
             SetLastWrite(r + "other", time);
             WithTimesPutBack(r, {"", "a\\b"}, [&] {
                 RemoveTree(r + "a\\b\\c");
                 MoveFileA((r + "other").c_str(), (r + "a\\b\\c").c_str());
             });
         }, Freshness::Changed, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WalkedTree tree("walk change", MakeChangeTree);
        const std::string& root = tree.root;
        PathStore& list = tree.list;
        FolderWalk& walk = tree.walk;
        ASSERT_EQ(Entries(list), RecursiveWalk(root).Files());
        row.change(root);
        EXPECT_EQ(walk.Check(), row.freshness);
        EXPECT_EQ(walk.Update({}), row.listed);
        EXPECT_EQ(Entries(list), RecursiveWalk(root).Files());
        // The update's record is as good as a walk's: the next change is found the same way.
        MakeFile(root + "g\\eight.mp4");
        if (row.freshness == Freshness::Fresh) {
            EXPECT_EQ(walk.Check(), Freshness::Changed);
            EXPECT_EQ(walk.Update({}), 1u);
            EXPECT_EQ(Entries(list), RecursiveWalk(root).Files());
        }
    }
}

// A folder changed within the file system's clock tick before its listing may change again
// without a new time: such a folder is listed again at the check even when its time stands.
TEST(FolderWalkTest, FolderChangedJustBeforeItsListingIsListedAgain) {
    WalkedTree tree("walk recent", MakeChangeTree, [](const std::string& root) { MakeFile(root + "d\\e\\just now.mp4"); });
    EXPECT_EQ(tree.walk.Check(), Freshness::Changed);
    EXPECT_EQ(tree.walk.Update({}), 1u);
    EXPECT_EQ(Entries(tree.list), RecursiveWalk(tree.root).Files());
}

// A change below a link is found through the link's target as below any folder. The guard against
// loops holds in the update too.
TEST(FolderWalkTest, LinksAreListedAgainAndStillGuarded) {
    WalkedTree tree("walk link change", MakeLinks);
    const std::vector<std::string> before = Entries(tree.list);
    MakeFile(tree.root + "sub\\deeper\\new.mp4");
    EXPECT_EQ(tree.walk.Check(), Freshness::Changed);
    tree.walk.Update({});
    const std::vector<std::string> after = Entries(tree.list);
    EXPECT_EQ(after, RecursiveWalk(tree.root).Files());
    EXPECT_GT(after.size(), before.size());
}

// A link's target on a volume that keeps folder times is looked at as any folder, not listed again;
// a link whose target could not be listed at the walk is tried again at every check, so that a
// target that comes back (a drive or share coming online) is walked; a retargeted link leads to
// its new target.
TEST(FolderWalkTest, LinkTargetsAreCheckedAndOnesNotListableTriedAgain) {
    WalkedTree tree("walk link targets", [](const std::string& root) {
        MakeChangeTree(root);
        MakeFile(root + "elsewhere\\far.mp4");
        MakeUnixLink(root + "g\\to a", "../a");
    });
    const std::string& root = tree.root;
    FolderWalk& walk = tree.walk;
    ASSERT_EQ(Entries(tree.list), RecursiveWalk(root).Files());
    EXPECT_EQ(walk.Check(), Freshness::Fresh);
    EXPECT_EQ(walk.Update({}), 0u);

    // Each change puts back the last-write times it moved, so that no folder is listed again for
    // a time too close to its listing.
    const struct {
        const char* name;
        std::function<void()> change;
        size_t listed;
    } steps[] = {
        // a\b\c, reached as itself and through g\to a.
        {"a file made in the target", [&] {
             WithTimesPutBack(root, {"a\\b\\c"}, [&] { MakeFile(root + "a\\b\\c\\new.mp4"); });
         }, 2},
        // The link leads nowhere: its folder can be listed no more (Wine then shows no link at all).
        // The root, and away with its two folders; g\to a, tried.
        {"the target gone", [&] {
             WithTimesPutBack(root, {""}, [&] { MoveFileA((root + "a").c_str(), (root + "away").c_str()); });
         }, 5},
        // The root, and a with its two; g\to a with its two.
        {"the target back", [&] {
             WithTimesPutBack(root, {""}, [&] { MoveFileA((root + "away").c_str(), (root + "a").c_str()); });
         }, 7},
        {"nothing", [] {}, 0},
        {"the link retargeted", [&] {
             WithTimesPutBack(root, {"g"}, [&] {
                 RemoveUnixLink(root + "g\\to a");
                 MakeUnixLink(root + "g\\to a", "../elsewhere");
             });
         }, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(walk.Check(), step.listed == 0 ? Freshness::Fresh : Freshness::Changed);
        EXPECT_EQ(walk.Update({}), step.listed);
        EXPECT_EQ(Entries(tree.list), RecursiveWalk(root).Files());
    }
}

// The walk goes on after a search came; once it has ended, the folders it had entered before are
// looked at and those that changed listed again: the list is the tree as it is, for a change in a
// folder listed before, in one whose listing was open, and in one still to come, at any point.
TEST(FolderWalkTest, FoldersEnteredBeforeTheEndAreCheckedOnceItHasEnded) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
    } changes[] = {
        {"files made everywhere", [](const std::string& r) {
             for (const char* folder : {"", "a\\", "a\\b\\", "a\\b\\c\\", "d\\e\\", "g\\", "empty\\"}) {
                 MakeFile(r + folder + "new.mp4");
             }
         }},
        {"a file renamed and one deleted", [](const std::string& r) {
             MoveFileA((r + "a\\b\\c\\three.mp4").c_str(), (r + "a\\b\\c\\3.mp4").c_str());
             DeleteFileA((r + "g\\seven.mp4").c_str());
         }},
        {"a folder removed, one renamed", [](const std::string& r) {
             RemoveTree(r + "d\\e");
             MoveFileA((r + "a\\b").c_str(), (r + "a\\bb").c_str());
         }},
    };
    for (const auto& change : changes) {
        for (size_t entered : {1u, 2u, 4u, 6u, 8u}) {
            SCOPED_TRACE(std::string(change.name) + ", after " + std::to_string(entered) + " folders");
            const std::string root = WalkedTree::Made("walk resumed", MakeChangeTree, {});
            PathStore list;
            FolderWalk walk(root, list);
            while (walk.FoldersEntered() < entered) {
                ASSERT_FALSE(walk.Advance(1));
            }
            change.change(root);
            EXPECT_TRUE(walk.Advance(0));
            if (walk.Check(entered) != Freshness::Fresh) {
                walk.Update({});
            }
            EXPECT_EQ(Entries(list), RecursiveWalk(root).Files());
        }
    }
}

// Cancel in the look at the folders: the hook comes every 50 folders looked at, and a stop there
// answers Stopped, whatever the folders look at after it would have said, and leaves the list as
// it is; the update then lists nothing.
TEST(FolderWalkTest, CheckStoppedByItsHookAnswersStopped) {
    const struct {
        const char* name;
        bool changeLast;  // a file made in the last folder looked at
        int stopAtCall;   // 0: the hook never stops it
        Freshness freshness;
        std::vector<size_t> calls;
    } rows[] = {
        {"not stopped, nothing changed", false, 0, Freshness::Fresh, {1, 2}},
        {"not stopped, the last folder changed", true, 0, Freshness::Changed, {1, 2}},
        {"stopped at the first call, the last folder changed", true, 1, Freshness::Stopped, {1}},
        {"stopped at the second call, nothing changed", false, 2, Freshness::Stopped, {1, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WalkedTree tree("walk check stop", [](const std::string& r) {
            for (int i = 0; i < 119; ++i) {
                MakeFile(r + "f" + std::to_string(1000 + i) + "\\one.mp4");
            }
        });
        ASSERT_EQ(tree.walk.State().folders.size(), 120u);
        const std::string lastFolder = tree.root + tree.walk.State().folders.back().path;
        if (row.changeLast) {
            MakeFile(lastFolder + "new.mp4");
        }
        const std::vector<std::string> before = Entries(tree.list);
        std::vector<size_t> calls;
        const Freshness freshness = tree.walk.Check(static_cast<size_t>(-1), [&] {
            calls.push_back(calls.size() + 1);
            return static_cast<int>(calls.size()) == row.stopAtCall;
        });
        EXPECT_EQ(freshness, row.freshness);
        EXPECT_EQ(calls, row.calls);
        EXPECT_EQ(tree.walk.Stopped(), row.stopAtCall != 0);
        if (row.freshness == Freshness::Stopped) {
            EXPECT_EQ(tree.walk.Update({}), 0u);
            EXPECT_EQ(Entries(tree.list), before);
        }
    }
}

// Cancel in the update: the hook comes before a file listed when the new list holds a multiple of
// 200 (the entries kept from before come without it), and a stop ends the update there.
TEST(FolderWalkTest, UpdateStopsAtTheHook) {
    WalkedTree tree("walk update stop", MakeNested);
    const std::string& root = tree.root;
    PathStore& list = tree.list;
    FolderWalk& walk = tree.walk;
    for (int i = 0; i < 300; ++i) {
        MakeFile(root + "new\\" + std::to_string(i) + ".mp4");
    }
    ASSERT_EQ(walk.Check(), Freshness::Changed);
    std::vector<size_t> seen;
    walk.Update([&] {
        seen.push_back(list.size());
        return list.size() > 0;
    });
    EXPECT_TRUE(walk.Stopped());
    ASSERT_FALSE(seen.empty());
    const size_t stoppedAt = seen.back();
    EXPECT_GT(stoppedAt, 0u);
    EXPECT_EQ(stoppedAt % 200, 0u);
    const std::vector<std::string> expected = RecursiveWalk(root).Files();
    ASSERT_LT(stoppedAt, expected.size());
    EXPECT_EQ(Entries(list), std::vector<std::string>(expected.begin(), expected.begin() + stoppedAt));
}

}  // namespace
