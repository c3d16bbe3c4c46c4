// The backup over the roaming folder as it is: every history file present, whatever numbers are
// missing, with the real AES256.DLL beside the test.
#include "history/backup_win.h"
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/history/history_files_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace history_test;

// Builds a roaming folder from each row of a table, runs CopyHistoryToCurrentDirectory over it,
// and compares the returned counts and the exact content of the work folder with the row. Whether
// a file counts as history depends on what it holds, not only on its name. The rows share the
// fixture's two folders, so each row clears the roaming folder first and the work folder at its
// end.
class BackupFiles : public FreshFolders {};

// Record and Held write the encrypted text whole, HalfOf its first half, and Bytes the text as it
// stands. Folder and TooLarge ignore the text.
enum class Kind { Record, Bytes, HalfOf, Folder, Held, TooLarge };
struct File {
    int n;
    Kind kind;
    std::string text;
};
struct Case {
    const char* name;
    std::vector<File> roaming;
    std::set<int> copied;
    // Counts the files that could not be copied as well: in the row with the held file, two copied
    // and one failed give 3.
    int total;
    int failed;
};

TEST_F(BackupFiles, CopiesEveryHistoryFileThatHoldsARecord) {
    const Case cases[] = {
        {"gaps, numbers past 999 too",
         {{1, Kind::Record, "D:\\A\\|a"}, {3, Kind::Record, "D:\\B\\|b"}, {7, Kind::Record, "D:\\C\\|c"},
          {1000, Kind::Record, "D:\\D\\|d"}},
         {1, 3, 7, 1000}, 4, 0},
        {"files without a record are no history",
         {{1, Kind::Record, "D:\\A\\|a"}, {2, Kind::Bytes, ""}, {3, Kind::Bytes, RandomBytes(70, 5)},
          {4, Kind::HalfOf, "D:\\B\\|b"}, {6, Kind::Record, "D:\\C\\|"}},
         {1, 6}, 2, 0},
        {"a file another program holds is not copied, and says so",
         {{1, Kind::Record, "D:\\A\\|a"}, {2, Kind::Held, "D:\\B\\|b"}, {5, Kind::Record, "D:\\C\\|c"}},
         {1, 5}, 3, 1},
        {"a folder of a history file's name, and a file too large for one, are no history",
         {{1, Kind::Folder, ""}, {2, Kind::TooLarge, ""}, {3, Kind::Record, "D:\\A\\|a"}},
         {3}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::RemoveTree(RoamingPath());
        std::vector<HANDLE> held;
        for (const File& file : c.roaming) {
            const std::string path = Roaming(file.n);
            if (file.kind == Kind::Folder) {
                e2e::MakeFolders(path);
                continue;
            }
            if (file.kind == Kind::TooLarge) {
                // Sparse: the size is what counts.
                ASSERT_TRUE(e2e::WriteFileBytes(path, ""));
                HANDLE large = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
                LARGE_INTEGER size{};
                // One byte over 64 MiB, 67108865 in all. SetEndOfFile cuts or extends at the file
                // pointer, so the pointer has to be moved first.
                size.QuadPart = 64LL * 1024 * 1024 + 1;
                ASSERT_TRUE(SetFilePointerEx(large, size, nullptr, FILE_BEGIN) && SetEndOfFile(large));
                // This handle shares nothing, so left open it would make the file a held one
                // instead of a large one.
                CloseHandle(large);
                continue;
            }
            std::string content = file.kind == Kind::Bytes ? file.text : Ciphertext(file.text);
            if (file.kind == Kind::HalfOf) {
                content.resize(content.size() / 2);
            }
            ASSERT_TRUE(e2e::WriteFileBytes(path, content));
            if (file.kind == Kind::Held) {
                // Share mode 0 makes other opens fail until the handle closes. The content has to
                // be written before this.
                held.push_back(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
                ASSERT_NE(held.back(), INVALID_HANDLE_VALUE);
            }
        }
        // An earlier copy of a file now without a record stays as it was.
        ASSERT_TRUE(e2e::WriteFileBytes(Old(4), "an earlier copy"));

        const BackupResult result = CopyHistoryToCurrentDirectory();
        // Kept open through the copy, and closed here so that the next row can delete the files.
        for (HANDLE h : held) {
            CloseHandle(h);
        }
        EXPECT_EQ(result.total, c.total);
        EXPECT_EQ(result.failed, c.failed);
        std::vector<std::string> names;
        for (const int n : c.copied) {
            SCOPED_TRACE(n);
            names.push_back(HistoryFileName(n));
            EXPECT_EQ(e2e::ReadFileBytes(Old(n)), e2e::ReadFileBytes(Roaming(n)));
        }
        // Number 4 is either absent from the roaming folder or half a record there, and neither
        // may touch the earlier copy. The condition keeps its name from being listed twice if a
        // row does copy 4.
        if (!c.copied.count(4)) {
            names.push_back(HistoryFileName(4));
            EXPECT_EQ(e2e::ReadFileBytes(Old(4)), "an earlier copy");
        }
        // Names were gathered by number with 4 last, while the listing has its own order; sorted,
        // the two also show any file too many.
        std::sort(names.begin(), names.end());
        std::vector<std::string> listed = Listing(work);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, names);
        // Otherwise the copies of this row, such as number 7 of the first, would turn up in the
        // next row's listing.
        e2e::RemoveTree(work);
        e2e::MakeFolders(work);
    }
}

}  // namespace
