// The kept walk's files under Wine, with the real cipher library beside the test: every tree of
// the walk's tests, kept and read back, is the walk it was, and is checked and updated as that walk
// is; a file damaged in any part, cut anywhere, for another folder, of another version or too
// large is ignored whole; the walks used last stay within the limits; two writers at once never
// leave a file that mixes their walks.
#include "base/ansi_win.h"
#include "base/file_win.h"
#include "base/handle_win.h"
#include "scan/kept_walk_win.h"
#include "scan/folder_walk_win.h"
#include "tests/scan/test_files_win.h"
#include "tests/scan/walk_trees_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testfiles;
using namespace walktrees;

// The facts are compared as a whole here, so their own equality decides which of their fields
// count. A size that differs ends the check before an index can run past the shorter list.
void ExpectSameFolders(const std::vector<WalkedFolder>& read, const std::vector<WalkedFolder>& walked) {
    ASSERT_EQ(read.size(), walked.size());
    for (size_t i = 0; i < walked.size(); ++i) {
        SCOPED_TRACE("folder " + walked[i].path);
        EXPECT_EQ(read[i].path, walked[i].path);
        EXPECT_EQ(read[i].parent, walked[i].parent);
        EXPECT_EQ(read[i].facts, walked[i].facts);
        EXPECT_EQ(read[i].listedAt, walked[i].listedAt);
        EXPECT_EQ(read[i].viaLink, walked[i].viaLink);
        EXPECT_EQ(read[i].link, walked[i].link);
        EXPECT_EQ(read[i].listable, walked[i].listable);
        EXPECT_EQ(read[i].timesKept, walked[i].timesKept);
        EXPECT_EQ(read[i].begin, walked[i].begin);
        EXPECT_EQ(read[i].end, walked[i].end);
    }
}

// What a walk from the start gives now.
std::vector<std::string> NewWalk(const std::string& root) {
    // The list starts empty and no kept state is given, so the result can serve as the measure for
    // a walk that was read back and updated.
    PathStore list;
    ScanFolder(root, list, {});
    return Entries(list);
}

// The backslash belongs to the folder because file names are added straight to it.
std::string KeptFolder(const std::string& name) { return FreshFolder(name) + "\\"; }

// Reads the folder's kept walk to its end, one record a call, as the dialog's idle time does.
KeptWalkFile::Progress ReadWhole(KeptWalkFile& file) {
    // Ends at Read or at Ignored. A file refused when it was opened is Ignored already, and the
    // loop body never runs.
    while (file.Advance() == KeptWalkFile::Progress::Reading) {
    }
    return file.State();
}

// The origin is taken from the folder on disk at the moment of keeping, so the root must exist. A
// root without an origin fails the test but does not stop it here.
KeptWriteResult Keep(const std::string& keptFolder, const std::string& root, const FolderWalk& walk) {
    KeptWalkOrigin origin;
    EXPECT_TRUE(KeptOriginOf(root, origin));
    return WriteKeptWalk(keptFolder, origin, walk.State().entries, walk.State().folders);
}

// The ageing comes after the making because a file made in a folder changes that folder's times.
// The returned path ends in a backslash, as the walks and the kept names expect.
std::string MadeAndAged(const std::string& name, const std::function<void(const std::string&)>& make) {
    const std::string root = FreshFolder(name) + "\\";
    make(root);
    AgeFolders(root);
    return root;
}

TEST(KeptWalkFilesTest, EveryTreeOfTheWalkComesBackAsTheWalkItWas) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } rows[] = {
        {"nested", MakeNested},         {"links", MakeLinks},         {"names", MakeNames},
        {"long paths", MakeLongPaths},  {"change tree", MakeChangeTree}, {"empty", [](const std::string&) {}},
    };
    // One folder holds the kept walks of all six trees, each under the name that its root gives.
    const std::string kept = KeptFolder("kept trees");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string root = MadeAndAged(std::string("kept tree ") + row.name, row.make);
        PathStore list;
        FolderWalk walk(root, list);
        // The walk has to have ended before it is kept, since a state left halfway has ranges that
        // are still open.
        ASSERT_TRUE(walk.Advance(0));
        const KeptWriteResult written = Keep(kept, root, walk);
        ASSERT_TRUE(written.written);
        // The reported size is that of the whole file, with its head, frames and seals, not just
        // of the records.
        EXPECT_EQ(written.bytes, ReadFileBytes(kept + KeptWalkFileName(root)).size());

        KeptWalkFile file(kept, root);
        ASSERT_EQ(ReadWhole(file), KeptWalkFile::Progress::Read);
        EXPECT_EQ(Entries(file.Entries()), Entries(list));
        ExpectSameFolders(file.Folders(), walk.State().folders);

        // The entries move into a list of the test's own because the walk works on a list it is
        // given; that list must outlive the walk.
        PathStore readList = std::move(file.Entries());
        FolderWalk read(root, readList, std::move(file.Folders()));
        // Built from kept folders, the walk starts out as ended, so it can be checked and updated
        // without an Advance.
        EXPECT_TRUE(read.Ended());
        EXPECT_FALSE(read.Stopped());
        // Compared with the answer of the walk still in memory, so the test needs no opinion on
        // whether a given tree counts as fresh.
        EXPECT_EQ(read.Check(), walk.Check());
        read.Update({});
        // Where nothing has changed, the update must leave the list just as a new walk would make
        // it.
        EXPECT_EQ(Entries(readList), NewWalk(root));
    }
}

TEST(KeptWalkFilesTest, AKeptWalkReadBackAfterAChangeIsUpdatedToWhatANewWalkGives) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
        Freshness freshness;
    } rows[] = {
        {"nothing", [](const std::string&) {}, Freshness::Fresh},
        {"a file made deep down", [](const std::string& r) { MakeFile(r + "a\\b\\c\\new.mp4"); }, Freshness::Changed},
        {"a file renamed", [](const std::string& r) { MoveFileA((r + "d\\five.mp4").c_str(), (r + "d\\5.mp4").c_str()); },
         Freshness::Changed},
        {"a file deleted", [](const std::string& r) { DeleteFileA((r + "a\\b\\two.mp4").c_str()); }, Freshness::Changed},
        {"a new folder with files", [](const std::string& r) { MakeFile(r + "a\\b\\new\\y\\z.mp4"); },
         Freshness::Changed},
        {"a folder removed", [](const std::string& r) { RemoveTree(r + "a\\b\\c"); }, Freshness::Changed},
        {"a folder renamed", [](const std::string& r) { MoveFileA((r + "d").c_str(), (r + "dd").c_str()); },
         Freshness::Changed},
    };
    const std::string kept = KeptFolder("kept changes");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row makes the tree again under the same name, so its kept walk takes the place of
        // the one before.
        const std::string root = MadeAndAged("kept change", MakeChangeTree);
        {
            // The first walk lives in this block alone, so what is checked after the change can
            // come from nothing but the file.
            PathStore list;
            FolderWalk walk(root, list);
            ASSERT_TRUE(walk.Advance(0));
            ASSERT_TRUE(Keep(kept, root, walk).written);
        }
        row.change(root);
        KeptWalkFile file(kept, root);
        // Reading succeeds whatever has changed in the folder: the file is judged by its own
        // content and origin, and whether it is still current is for Check to say.
        ASSERT_EQ(ReadWhole(file), KeptWalkFile::Progress::Read);
        PathStore list = std::move(file.Entries());
        FolderWalk read(root, list, std::move(file.Folders()));
        // Asked before Update, which brings the walk up to the present state of the folder.
        EXPECT_EQ(read.Check(), row.freshness);
        read.Update({});
        EXPECT_EQ(Entries(list), NewWalk(root));
    }
}

// A state with files enough for several records, kept for a real folder.
struct LargeKeptWalk {
    // The root exists on disk, since the origin is taken from it, but the 60000 files named in the
    // list are never made; writing and reading a kept walk work from the state alone.
    LargeKeptWalk() : root(FreshFolder("kept large") + "\\"), kept(KeptFolder("kept large walks")) {
        WalkedFolder top;
        top.listable = true;
        top.timesKept = true;
        top.facts.attributes = FILE_ATTRIBUTE_DIRECTORY;
        folders.push_back(top);
        for (int f = 0; f < 3; ++f) {
            // A copy of the root's flags and attributes; path, parent and range are then set for
            // the subfolder.
            WalkedFolder folder = top;
            folder.parent = 0;
            folder.path = "folder " + std::to_string(f) + "\\";
            folder.begin = entries.size();
            for (int i = 0; i < 20000; ++i) {
                entries.Append(folder.path, "a file with a name of some sixty bytes, number " + std::to_string(i));
            }
            folder.end = entries.size();
            folders.push_back(folder);
        }
        // The root went into the list before there were entries, so its end is set on the stored
        // copy once all of them are there: 0 to 60000.
        folders[0].end = entries.size();
        EXPECT_TRUE(KeptOriginOf(root, origin));
        EXPECT_TRUE(WriteKeptWalk(kept, origin, entries, folders).written);
        path = kept + KeptWalkFileName(root);
        bytes = ReadFileBytes(path);
        // Where each record's frame starts, and the end.
        for (size_t at = kKeptFileHeadSize; at < bytes.size();) {
            frames.push_back(at);
            // A frame announcing 1000 bytes moves on by 4 + 1000. If a size could not be read it
            // would count as 0, and the step over the frame would still bring the loop to its end.
            at += kKeptFrameSize + KeptFramedSize(std::string_view(bytes).substr(at, kKeptFrameSize));
        }
        // With the end added, record r runs from frames[r] to frames[r + 1] for the last record
        // too, and there is one element more than there are records.
        frames.push_back(bytes.size());
    }
    const std::string root;
    const std::string kept;
    KeptWalkOrigin origin;
    PathStore entries;
    std::vector<WalkedFolder> folders;
    std::string path;
    std::string bytes;
    std::vector<size_t> frames;
};

TEST(KeptWalkFilesTest, AFileDamagedInAnyPartCutAnywhereOrForeignIsIgnoredWhole) {
    LargeKeptWalk large;
    ASSERT_GE(large.frames.size(), 4u) << "three records at least";
    ASSERT_EQ(large.frames.back(), large.bytes.size());
    {
        KeptWalkFile file(large.kept, large.root);
        ASSERT_EQ(ReadWhole(file), KeptWalkFile::Progress::Read);
        EXPECT_EQ(file.Entries().size(), large.entries.size());
    }
    struct Row {
        std::string name;
        std::string bytes;
    };
    std::vector<Row> rows;
    auto flipped = [&](size_t at) {
        std::string bytes = large.bytes;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        return bytes;
    };
    for (size_t i = 0; i < kKeptFileHeadSize; ++i) {
        rows.push_back({"the head's byte " + std::to_string(i) + " flipped", flipped(i)});
    }
    for (size_t r = 0; r + 1 < large.frames.size(); ++r) {
        const size_t frame = large.frames[r];
        const size_t sealed = frame + kKeptFrameSize;
        const size_t end = large.frames[r + 1];
        const std::string record = "record " + std::to_string(r);
        // The frame; the cipher's header, its nonce, the ciphertext at its start, middle and end, the tag.
        const std::vector<std::pair<const char*, size_t>> parts = {
            {"frame", frame},          {"frame's last byte", frame + 3}, {"cipher header", sealed},
            {"cipher version", sealed + 2}, {"nonce", sealed + 3},      {"nonce's end", sealed + 14},
            {"ciphertext's start", sealed + 15}, {"ciphertext's middle", (sealed + end) / 2},
            {"ciphertext's end", end - 17}, {"tag", end - 16},          {"tag's end", end - 1},
        };
        for (const auto& [part, at] : parts) {
            rows.push_back({record + ": " + part + " flipped", flipped(at)});
        }
        rows.push_back({"cut before " + record, large.bytes.substr(0, frame)});
        rows.push_back({"cut after the frame of " + record, large.bytes.substr(0, sealed)});
        rows.push_back({"cut inside " + record, large.bytes.substr(0, (sealed + end) / 2)});
        rows.push_back({"cut before the last byte of " + record, large.bytes.substr(0, end - 1)});
        std::string without = large.bytes;
        without.erase(frame, end - frame);
        rows.push_back({record + " left out", without});
        std::string twice = large.bytes;
        twice.insert(end, large.bytes.substr(frame, end - frame));
        rows.push_back({record + " twice", twice});
    }
    rows.push_back({"a byte more at the end", large.bytes + "x"});
    rows.push_back({"another record's worth at the end", large.bytes + large.bytes.substr(8)});
    rows.push_back({"zero length", ""});
    rows.push_back({"the head alone", large.bytes.substr(0, kKeptFileHeadSize)});
    std::string future = large.bytes;
    future[4] = static_cast<char>(kKeptWalkVersion + 1);
    rows.push_back({"a later format version", future});
    {
        // Another folder's kept walk under this folder's name.
        const std::string other = MadeAndAged("kept other", MakeChangeTree);
        PathStore list;
        FolderWalk walk(other, list);
        ASSERT_TRUE(walk.Advance(0));
        ASSERT_TRUE(Keep(large.kept, other, walk).written);
        rows.push_back({"another folder's file", ReadFileBytes(large.kept + KeptWalkFileName(other))});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(e2e::WriteFileBytes(large.path, row.bytes));
        KeptWalkFile file(large.kept, large.root);
        EXPECT_EQ(ReadWhole(file), KeptWalkFile::Progress::Ignored);
        EXPECT_EQ(file.Entries().size(), 0u);
        EXPECT_TRUE(file.Folders().empty());
    }
}

TEST(KeptWalkFilesTest, AFileLargerThanAnyKeptWalkIsNotRead) {
    const std::string kept = KeptFolder("kept huge");
    const std::string root = FreshFolder("kept huge root") + "\\";
    // The handle shares nothing with other openers, so it has to be closed before the file is
    // read.
    UniqueFile file(CreateFileW(AnsiToWide(kept + KeptWalkFileName(root)).c_str(), GENERIC_WRITE, 0, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    // A proper head is written so that the size remains as a reason for refusing.
    ASSERT_TRUE(WriteAll(file.get(), KeptFileHead()));
    LARGE_INTEGER size;
    size.QuadPart = static_cast<LONGLONG>(kKeptBytesLimit) + 1;
    // Moving the end sets the size without writing the content, one byte past the limit.
    ASSERT_TRUE(SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN) && SetEndOfFile(file.get()));
    // Left open, the handle would keep the reader out, and the file would be ignored for that
    // instead of for its size.
    file.reset();
    KeptWalkFile read(kept, root);
    // Asked without an Advance, so the refusal has to come on opening, before any record is read.
    EXPECT_EQ(read.State(), KeptWalkFile::Progress::Ignored);
    DeleteFileW(AnsiToWide(kept + KeptWalkFileName(root)).c_str());
}

std::vector<std::string> KeptNames(const std::string& kept) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    UniqueFind find(FindFirstFileA((kept + "*").c_str(), &entry));
    while (find) {
        // Skips the entries for the folder itself and its parent, which the search also returns.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            names.push_back(entry.cFileName);
        }
        if (!FindNextFileA(find.get(), &entry)) {
            break;
        }
    }
    // The search promises no order, so the names are sorted to compare with a sorted list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(KeptWalkFilesTest, TheWalksUsedLastStayWithinTheLimitsAndTheOldestGoFirst) {
    const std::string kept = KeptFolder("kept bound");
    std::vector<std::string> roots;
    for (int i = 0; i < 11; ++i) {
        roots.push_back(MadeAndAged("kept bound " + std::to_string(i), MakeChangeTree));
    }
    // Makes a new walk each time, so keeping a root again gives its file a new time and makes it
    // the newest.
    auto keep = [&](int i) {
        PathStore list;
        FolderWalk walk(roots[i], list);
        EXPECT_TRUE(walk.Advance(0));
        EXPECT_TRUE(Keep(kept, roots[i], walk).written);
        Sleep(20);  // file times apart
    };
    // Turns root numbers into the names of their files, sorted as KeptNames sorts them, since the
    // names do not follow the numbers.
    auto names = [&](std::vector<int> which) {
        std::vector<std::string> out;
        for (int i : which) {
            out.push_back(KeptWalkFileName(roots[i]));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    for (int i = 0; i < 8; ++i) {
        keep(i);
    }
    EXPECT_EQ(KeptNames(kept), names({0, 1, 2, 3, 4, 5, 6, 7}));
    // The ninth walk goes over the limit of eight, and walk 0, the oldest, goes.
    keep(8);
    EXPECT_EQ(KeptNames(kept), names({1, 2, 3, 4, 5, 6, 7, 8}));
    // A kept walk used again unchanged is marked so, and stays.
    TouchKeptWalk(kept, roots[1]);
    Sleep(20);
    // Walk 1 would have been the next to go, but the touch made it newer than the others, so walk
    // 2 goes instead.
    keep(9);
    EXPECT_EQ(KeptNames(kept), names({1, 3, 4, 5, 6, 7, 8, 9}));
    // A large kept walk (as large as the limit allows, less a little) pushes out itself and all older
    // ones once a newer walk is kept beside it.
    const std::string big = kept + KeptWalkFileName(roots[10]);
    {
        UniqueFile file(CreateFileW(AnsiToWide(big).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        LARGE_INTEGER size;
        // The size leaves 100 bytes under the limit, less than a kept walk takes, so this file and
        // a newer walk cannot both stay.
        size.QuadPart = static_cast<LONGLONG>(kKeptBytesLimit) - 100;
        ASSERT_TRUE(SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN) && SetEndOfFile(file.get()));
    }
    Sleep(20);
    // The new walk is the newest and fits by itself. The large file does not fit beside it, and
    // walks 1 and 3 to 9 are older still, so they go too.
    keep(0);
    EXPECT_EQ(KeptNames(kept), names({0}));
    // A temporary file that no write holds any more (a killed write) goes at the next write.
    ASSERT_TRUE(e2e::WriteFileBytes(kept + KeptWalkTemporaryName(42), "left by a killed write"));
    // Two walks are well within the limits, so the temporary file goes for being a leftover and
    // not for want of room.
    keep(2);
    EXPECT_EQ(KeptNames(kept), names({0, 2}));
}

TEST(KeptWalkFilesTest, WhereNothingCanBeWrittenNothingIsAndNothingBreaks) {
    const std::string root = MadeAndAged("kept nowhere", MakeChangeTree);
    PathStore list;
    FolderWalk walk(root, list);
    ASSERT_TRUE(walk.Advance(0));
    // A file stands where the folder is expected, so the folder can neither be made nor opened.
    const std::string file = FreshFolder("kept a file") + "\\plomak";
    ASSERT_TRUE(e2e::WriteFileBytes(file, "a file where the folder would be"));
    EXPECT_FALSE(Keep(file + "\\", root, walk).written);
    // A failed write must leave what stood in its way untouched.
    EXPECT_EQ(ReadFileBytes(file), "a file where the folder would be");
    KeptWalkFile read(file + "\\", root);
    EXPECT_EQ(read.State(), KeptWalkFile::Progress::Ignored);
    // A walk that is no walk's state is not kept, and leaves nothing.
    const std::string kept = KeptFolder("kept invalid");
    std::vector<WalkedFolder> folders = walk.State().folders;
    // The subfolder now begins past the end of the root that should contain it.
    folders[1].begin = folders[0].end + 1;
    KeptWalkOrigin origin;
    ASSERT_TRUE(KeptOriginOf(root, origin));
    EXPECT_FALSE(WriteKeptWalk(kept, origin, list, folders).written);
    // Temporary files would be listed here as well, so the refused write has left none behind.
    EXPECT_TRUE(KeptNames(kept).empty());
}

TEST(KeptWalkFilesTest, TwoWritersAtOnceLeaveOneWholeWalkOrTheOther) {
    const std::string kept = KeptFolder("kept writers");
    const std::string root = MadeAndAged("kept writers root", MakeNested);
    PathStore list;
    FolderWalk walk(root, list);
    ASSERT_TRUE(walk.Advance(0));
    // The second writer keeps the same walk with one file fewer.
    PathStore fewer;
    // A copy, since the ranges have to change while the first writer still uses the walk's own
    // folders.
    std::vector<WalkedFolder> fewerFolders = walk.State().folders;
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        fewer.Append(list[i]);
    }
    for (WalkedFolder& folder : fewerFolders) {
        // The end is lowered first because begin is then held to the new end. With 10 entries cut
        // to 9, the range 0 to 10 becomes 0 to 9, and 9 to 10 becomes the empty 9 to 9.
        folder.end = std::min(folder.end, fewer.size());
        folder.begin = std::min(folder.begin, folder.end);
    }
    KeptWalkOrigin origin;
    ASSERT_TRUE(KeptOriginOf(root, origin));
    std::atomic<int> done{0};
    auto writer = [&](const PathStore& entries, const std::vector<WalkedFolder>& folders) {
        for (int i = 0; i < 15; ++i) {
            // The result is not looked at: the test is about what a reader finds, whichever of the
            // writes went through.
            WriteKeptWalk(kept, origin, entries, folders);
        }
        ++done;
    };
    // A thread copies its arguments unless they are wrapped, so both writers work on the test's
    // own lists, which must live until the joins.
    std::thread one(writer, std::cref(list), std::cref(walk.State().folders));
    std::thread two(writer, std::cref(fewer), std::cref(fewerFolders));
    int reads = 0;
    while (done < 2) {
        KeptWalkFile file(kept, root);
        if (file.State() == KeptWalkFile::Progress::Ignored) {
            continue;  // not there yet
        }
        // Once the file has opened it must read to its end as one walk, even if a writer replaces
        // it in the meantime.
        ASSERT_EQ(ReadWhole(file), KeptWalkFile::Progress::Read);
        const size_t count = file.Entries().size();
        // The two walks differ by one entry, so the count tells which of them was read.
        EXPECT_TRUE(count == list.size() || count == fewer.size()) << count;
        ++reads;
    }
    one.join();
    two.join();
    // Without a single read the checks in the loop would have passed for nothing.
    EXPECT_GT(reads, 0);
    // Both writers keep the same root, so thirty writes leave one name, and no temporary file
    // stays behind.
    EXPECT_EQ(KeptNames(kept), std::vector<std::string>{KeptWalkFileName(root)});
}

// A folder's kept walk, kept eight times over with other folders' walks beside it, older each.
struct FullKeptFolder {
    explicit FullKeptFolder(const std::string& name) : kept(KeptFolder(name)) {
        for (int i = 0; i < 9; ++i) {
            roots.push_back(MadeAndAged(name + " root " + std::to_string(i), MakeChangeTree));
        }
    }
    // Keeps the walk of root i.
    bool KeepWalk(int i) {
        PathStore list;
        FolderWalk walk(roots[i], list);
        return walk.Advance(0) && Keep(kept, roots[i], walk).written;
    }
    std::vector<std::string> Names(std::vector<int> which) const {
        std::vector<std::string> out;
        for (int i : which) {
            out.push_back(KeptWalkFileName(roots[i]));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string kept;
    std::vector<std::string> roots;
};

// Gives the folder to the Unix user nobody, which Wine shows as another owner; false when that
// cannot be done (not root). Wine starts a Unix program but cannot wait for it: polls.
bool GiveToNobody(const std::string& folder) {
    if (!StartUnixProgram("Z:\\bin\\chown nobody \"" + UnixPath(folder) + "\"")) {
        return false;
    }
    DWORD error = 0;
    return e2e::WaitUntil([&] { return !NotOwnFolder(folder + "\\", &error).empty(); }, 5000, 20);
}

void SetWritten(const std::string& path, const FILETIME& time) {
    UniqueFile file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(file && SetFileTime(file.get(), nullptr, nullptr, &time));
}

uint64_t WrittenOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
    return FileTimeCount(data.ftLastWriteTime);
}

// Links in the kept walks' folder under each name the program gives a file there: the walk of the
// folder read and written, other folders' walks (one older than every walk kept, the first to go
// by the limits were it counted; one marked in the future, which would push out a walk), and a
// temporary as a killed write leaves it. Nothing is read, written, replaced, marked or deleted
// through them; they stay; and none takes a place among the walks kept.
TEST(KeptWalkFilesTest, LinksUnderTheKeptNamesLeaveWhatTheyLeadToAndCountForNothing) {
    for (const LinkKind kind : {LinkKind::ToFile, LinkKind::ToFolder, LinkKind::LeadingNowhere, LinkKind::Junction}) {
        SCOPED_TRACE(LinkKindName(kind));
        FullKeptFolder full(std::string("kept links ") + std::to_string(static_cast<int>(kind)));
        const std::string& root = full.roots[0];
        const std::string user = FreshFolder(std::string("kept links user ") + std::to_string(static_cast<int>(kind)));
        const std::string names[] = {KeptWalkFileName(root), "0123456789abcdef.walk", "fedcba9876543210.walk",
                                     KeptWalkTemporaryName(0x0123456789abcdefULL)};
        const long long ages[] = {-86400, -86400, 86400, -86400};
        std::vector<std::string> targets;
        std::vector<std::string> before;
        bool made = true;
        for (const std::string& name : names) {
            targets.push_back(user + "\\" + name + " of the user");
            made = made && MakeLink(kind, full.kept + name, targets.back());
            if (made && kind != LinkKind::LeadingNowhere) {
                // The listing shows a link to a file with its target's times.
                SetWritten(targets.back(), FileTimeFromNow(ages[targets.size() - 1]));
            }
            before.push_back(Fingerprint(targets.back()));
        }
        if (!made) {
            std::cout << LinkKindName(kind) << ": this system makes none; not tried\n";
            continue;
        }
        // The folder's kept walk under a link is no walk to read.
        {
            KeptWalkFile file(full.kept, root);
            EXPECT_EQ(ReadWhole(file), KeptWalkFile::Progress::Ignored);
        }
        // Its walk is not written over the link; marking it used touches nothing either.
        EXPECT_FALSE(full.KeepWalk(0));
        TouchKeptWalk(full.kept, root);
        // Eight walks of other folders: all kept, the links beside them taking no place.
        for (int i = 1; i < 9; ++i) {
            ASSERT_TRUE(full.KeepWalk(i));
            Sleep(20);
        }
        std::vector<std::string> walks;
        ForEachOwnFile(full.kept, "*", IsKeptWalkFileName,
                       [&](const std::string& name, const WIN32_FIND_DATAW&) { walks.push_back(name); });
        std::sort(walks.begin(), walks.end());
        EXPECT_EQ(walks, full.Names({1, 2, 3, 4, 5, 6, 7, 8}));
        for (size_t i = 0; i < std::size(names); ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(Fingerprint(targets[i]), before[i]);
            EXPECT_TRUE(LinkStillThere(kind, full.kept + names[i], targets[i]));
            RemoveLink(kind, full.kept + names[i], targets[i]);
        }
    }
}

// The kept walks' folder itself a link, reached through one, or another user's: nothing is kept
// there or where it leads, nothing is read from it, and the walk is as without it.
TEST(KeptWalkFilesTest, AKeptFolderThatIsALinkOrNotTheUsersKeepsAndReadsNothing) {
    const std::string root = MadeAndAged("kept folder root", MakeChangeTree);
    PathStore list;
    FolderWalk walk(root, list);
    ASSERT_TRUE(walk.Advance(0));
    const struct {
        const char* name;
        // Makes the kept folder's path in base (ending in a backslash) lead to user, a folder of
        // the user's holding the folder's kept walk.
        std::function<std::string(const std::string& base, const std::string& user)> make;
    } rows[] = {
        {"the folder a link", [](const std::string& base, const std::string& user) {
             MakeUnixLink(base + "plomak", UnixPath(user));
             return base + "plomak\\";
         }},
        {"its parent a link", [](const std::string& base, const std::string& user) {
             MakeUnixLink(base + "Local", UnixPath(user.substr(0, user.rfind('\\'))));
             return base + "Local\\" + user.substr(user.rfind('\\') + 1) + "\\";
         }},
        {"its parent a link, the folder not made yet", [](const std::string& base, const std::string& user) {
             MakeUnixLink(base + "Local", UnixPath(user));
             return base + "Local\\plomak\\";
         }},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        const std::string user = FreshFolder("kept folder user " + std::to_string(i)) + "\\plomak";
        MakeFolder(user);
        // A walk kept for the folder where the link leads, which a read through it would take.
        ASSERT_TRUE(Keep(user + "\\", root, walk).written);
        const std::string parent = user.substr(0, user.rfind('\\'));
        const std::string before = Fingerprint(parent) + " / " + Fingerprint(user);
        const std::string kept = rows[i].make(FreshFolder("kept folder " + std::to_string(i)) + "\\", user);
        KeptWalkFile read(kept, root);
        EXPECT_EQ(read.State(), KeptWalkFile::Progress::Ignored);
        EXPECT_FALSE(Keep(kept, root, walk).written);
        TouchKeptWalk(kept, root);
        EXPECT_EQ(Fingerprint(parent) + " / " + Fingerprint(user), before);
    }
}

TEST(KeptWalkFilesTest, AKeptFolderOfAnotherUserKeepsAndReadsNothing) {
    const std::string root = MadeAndAged("kept owner root", MakeChangeTree);
    PathStore list;
    FolderWalk walk(root, list);
    ASSERT_TRUE(walk.Advance(0));
    const std::string kept = KeptFolder("kept owner");
    ASSERT_TRUE(Keep(kept, root, walk).written);
    {
        KeptWalkFile file(kept, root);
        ASSERT_EQ(ReadWhole(file), KeptWalkFile::Progress::Read);
    }
    if (!GiveToNobody(kept.substr(0, kept.size() - 1))) {
        GTEST_SKIP() << "the folder cannot be given to another user here (not root)";
    }
    const std::string before = Fingerprint(kept.substr(0, kept.size() - 1));
    KeptWalkFile file(kept, root);
    EXPECT_EQ(file.State(), KeptWalkFile::Progress::Ignored);
    EXPECT_FALSE(Keep(kept, root, walk).written);
    TouchKeptWalk(kept, root);
    EXPECT_EQ(Fingerprint(kept.substr(0, kept.size() - 1)), before);
}

// A walk kept for the folder on a volume that differs in any one thing the system gives of it (the
// volume facts given as another volume would give them) is not read; the origin the system gives
// here is printed.
TEST(KeptWalkFilesTest, AWalkKeptOnAnotherVolumeIsNotRead) {
    const std::string root = MadeAndAged("kept volume root", MakeChangeTree);
    PathStore list;
    FolderWalk walk(root, list);
    ASSERT_TRUE(walk.Advance(0));
    KeptWalkOrigin here;
    ASSERT_TRUE(KeptOriginOf(root, here));
    for (const std::string& folder : {root, std::string("C:\\windows\\")}) {
        KeptWalkOrigin origin;
        ASSERT_TRUE(KeptOriginOf(folder, origin));
        std::string id;
        for (const char byte : origin.rootId) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
            id += hex;
        }
        std::printf("%s: serial %08x, index %016llx, file system \"%s\", volume \"%s\", 64-bit serial %016llx, "
                    "128-bit ID %s\n",
                    folder.c_str(), origin.volume, static_cast<unsigned long long>(origin.index),
                    origin.fileSystem.c_str(), origin.volumeName.c_str(),
                    static_cast<unsigned long long>(origin.volumeId), id.c_str());
    }
    const struct {
        const char* name;
        std::function<void(KeptWalkOrigin&)> change;
    } rows[] = {
        {"another serial number", [](KeptWalkOrigin& o) { o.volume ^= 1; }},
        {"another file system", [](KeptWalkOrigin& o) { o.fileSystem = o.fileSystem == "NTFS" ? "ReFS" : "NTFS"; }},
        {"another volume GUID path", [](KeptWalkOrigin& o) {
             o.volumeName = "\\\\?\\Volume{00000000-0000-0000-0000-0000000000ff}\\";
         }},
        {"another 64-bit serial number", [](KeptWalkOrigin& o) { o.volumeId ^= 1ULL << 40; }},
        {"another 128-bit ID of the root", [](KeptWalkOrigin& o) {
             o.rootId = std::string(16, '\x7f');
         }},
    };
    const std::string kept = KeptFolder("kept volumes");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KeptWalkOrigin other = here;
        row.change(other);
        ASSERT_FALSE(other == here);
        ASSERT_TRUE(WriteKeptWalk(kept, other, walk.State().entries, walk.State().folders).written);
        KeptWalkFile file(kept, root);
        EXPECT_EQ(ReadWhole(file), KeptWalkFile::Progress::Ignored);
    }
    ASSERT_TRUE(WriteKeptWalk(kept, here, walk.State().entries, walk.State().folders).written);
    KeptWalkFile file(kept, root);
    EXPECT_EQ(ReadWhole(file), KeptWalkFile::Progress::Read);
}

// A walk marked as used while the clock ran a year ahead counts, from the next write on, as used
// at that write, and then ages as any other: it goes once eight walks are kept after it.
TEST(KeptWalkFilesTest, AWalkUsedInTheFutureAgesFromTheNextWrite) {
    FullKeptFolder full("kept future");
    ASSERT_TRUE(full.KeepWalk(0));
    const std::string ahead = full.kept + KeptWalkFileName(full.roots[0]);
    SetWritten(ahead, FileTimeFromNow(365LL * 86400));
    const uint64_t beforeWrite = FileTimeCount(FileTimeFromNow(0));
    ASSERT_TRUE(full.KeepWalk(1));
    EXPECT_LE(WrittenOf(ahead), WrittenOf(full.kept + KeptWalkFileName(full.roots[1])));
    EXPECT_GE(WrittenOf(ahead), beforeWrite);
    for (int i = 2; i < 8; ++i) {
        Sleep(20);
        ASSERT_TRUE(full.KeepWalk(i));
    }
    EXPECT_EQ(KeptNames(full.kept), full.Names({0, 1, 2, 3, 4, 5, 6, 7}));
    Sleep(20);
    ASSERT_TRUE(full.KeepWalk(8));
    EXPECT_EQ(KeptNames(full.kept), full.Names({1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
