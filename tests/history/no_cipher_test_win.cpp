// Without AES256.DLL beside the program nothing can be encrypted: the history must stay as it is
// rather than be overwritten with something that reads as no record.
#include "base/shared_state.h"
#include "base/system_win.h"
#include "history/backup_win.h"
#include "history/history_edit_win.h"
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/history/history_files_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(NoCipher, HistoryFilesAreLeftAlone) {
    // No fixture here, so the test makes its files straight in the roaming folder and has to
    // remove them itself at the end.
    const std::string roaming = RoamingFolder();
    const std::string first = roaming + "plomak.001";
    ASSERT_TRUE(e2e::WriteFileBytes(first, "ciphertext of an earlier run"));

    // One write goes to a file that exists and one to a name that does not: the first must keep
    // its old bytes, the second must not leave even an empty file.
    WriteHistoryFile(first, "D:\\Films\\|cat");
    EXPECT_EQ(e2e::ReadFileBytes(first), "ciphertext of an earlier run");
    WriteHistoryFile(roaming + "plomak.002", "D:\\Films\\|cat");
    EXPECT_FALSE(FileExists(roaming + "plomak.002"));

    LoadHistory();
    EXPECT_TRUE(HistorySlots.empty());
    SearchRoot = "E:\\New\\";
    // The folder has no entry, so its term would need a new file. With 001 taken, 002 is the name
    // to watch.
    RememberTerm(SearchRoot, "owl");
    EXPECT_FALSE(FileExists(roaming + "plomak.002"));
    e2e::RemoveTree(roaming.substr(0, roaming.size() - 1));
}

class NoCipherFiles : public history_test::FreshFolders {
protected:
    // Takes a copy and sorts it, so that a comparison does not hang on the order in which a folder
    // is listed.
    std::vector<std::string> Sorted(std::vector<std::string> names) const {
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Without the library no file can be told to hold a record: every one is a history file, copied
// byte for byte, or the message says which could not be.
TEST_F(NoCipherFiles, BackupCopiesEveryHistoryFileByteForByte) {
    // The two obstacles hit different files, the read-only copy number 1 and the held file number
    // 4, so their failures add up to 2 in the last case.
    const struct {
        const char* name;
        bool readOnlyEarlierCopy;
        bool held;
        int failed;
    } cases[] = {
        {"all copied", false, false, 0},
        {"a read-only earlier copy is kept and counted", true, false, 1},
        {"a file another program holds is counted", false, true, 1},
        {"both", true, true, 2},
    };
    // An empty file and a number past 999 count as history files too, and number 3 is left free
    // for the folder made below.
    const std::pair<int, std::string> files[] = {
        {1, "ciphertext of one"}, {2, ""}, {4, history_test::RandomBytes(300, 4)}, {1000, "ciphertext of another"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [n, bytes] : files) {
            ASSERT_TRUE(e2e::WriteFileBytes(Roaming(n), bytes));
        }
        // A folder with a history file's name: it must not be copied or raise the total above 4.
        e2e::MakeFolders(Roaming(3));
        ASSERT_TRUE(e2e::WriteFileBytes(Old(1), "an earlier copy"));
        if (c.readOnlyEarlierCopy) {
            SetFileAttributesA(Old(1).c_str(), FILE_ATTRIBUTE_READONLY);
        }
        // Share mode 0 refuses every other open while the handle lives, so it must stay open until
        // the backup has returned.
        HANDLE held = c.held ? CreateFileA(Roaming(4).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                             : INVALID_HANDLE_VALUE;
        const BackupResult result = CopyHistoryToCurrentDirectory();
        if (c.held) {
            CloseHandle(held);
        }
        // A read-only file cannot be deleted, so the mark has to go before the folder is cleared
        // for the next case.
        SetFileAttributesA(Old(1).c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(result.total, 4);
        EXPECT_EQ(result.failed, c.failed);
        for (const auto& [n, bytes] : files) {
            SCOPED_TRACE(n);
            const bool kept = (n == 1 && c.readOnlyEarlierCopy);
            const bool missing = (n == 4 && c.held);
            EXPECT_EQ(FileExists(Old(n)), !missing);
            if (!missing) {
                EXPECT_EQ(e2e::ReadFileBytes(Old(n)), kept ? "an earlier copy" : bytes);
            }
        }
        EXPECT_FALSE(FileExists(Old(3)));
        // Copies left from one case would otherwise pass for those of the next.
        e2e::RemoveTree(work);
        e2e::MakeFolders(work);
    }
}

// Files of the old place cannot be told apart either: each comes in as it is, past gaps.
TEST_F(NoCipherFiles, BringsInEveryOldPlaceFileAsItIs) {
    const std::pair<int, std::string> files[] = {{2, "ciphertext"}, {5, ""}, {1000, history_test::RandomBytes(50, 6)}};
    for (const auto& [n, bytes] : files) {
        ASSERT_TRUE(e2e::WriteFileBytes(Old(n), bytes));
    }
    // Number 2 is in both places: neither file may replace the other, and the old one stays where
    // it is.
    ASSERT_TRUE(e2e::WriteFileBytes(Roaming(2), "a roaming file"));
    LoadHistory();
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(2)), "a roaming file");
    EXPECT_EQ(e2e::ReadFileBytes(Old(2)), "ciphertext");
    for (const auto& [n, bytes] : files) {
        if (n != 2) {
            SCOPED_TRACE(n);
            EXPECT_EQ(e2e::ReadFileBytes(Roaming(n)), bytes);
            EXPECT_FALSE(FileExists(Old(n)));
        }
    }
    // The full listing also shows that no temporary was left behind. Names sort as text, so 1000
    // comes last because "1" follows "0".
    EXPECT_EQ(Sorted(history_test::Listing(RoamingPath())),
              (std::vector<std::string>{"plomak.002", "plomak.005", "plomak.1000"}));
}

}  // namespace
