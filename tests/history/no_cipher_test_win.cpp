// Without AES256.DLL beside the program nothing can be encrypted: the history must stay as it is
// rather than be overwritten with something that reads as no record.
#include "base/shared_state.h"
#include "base/system_win.h"
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NoCipher, HistoryFilesAreLeftAlone) {
    const std::string roaming = RoamingFolder();
    const std::string first = roaming + "plomak.001";
    ASSERT_TRUE(e2e::WriteFileBytes(first, "ciphertext of an earlier run"));

    WriteHistoryFile(first, "D:\\Films\\|cat");
    EXPECT_EQ(e2e::ReadFileBytes(first), "ciphertext of an earlier run");
    WriteHistoryFile(roaming + "plomak.002", "D:\\Films\\|cat");
    EXPECT_FALSE(FileExists(roaming + "plomak.002"));

    LoadHistory();
    EXPECT_TRUE(HistorySlots.empty());
    SearchRoot = "E:\\New\\";
    RememberTerm(SearchRoot, "owl");
    EXPECT_FALSE(FileExists(roaming + "plomak.002"));
    e2e::RemoveTree(roaming.substr(0, roaming.size() - 1));
}

}  // namespace
