// The folder made absolute as the system makes it (FullFolderPath), and the portable rule
// (AbsoluteFolder) held to what GetFullPathNameW gives under Wine for every form of the table.
#include "base/ansi_win.h"
#include "base/path.h"
#include "base/system_win.h"
#include "tests/base/root_forms.h"
#include "tests/support/files_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>

namespace {

// What GetFullPathNameW makes of the folder, ending in one backslash.
std::string SystemFullPath(const std::string& folder) {
    wchar_t full[1024] = {};
    const DWORD length = GetFullPathNameW(AnsiToWide(folder).c_str(), 1024, full, nullptr);
    EXPECT_GT(length, 0u) << folder;
    EXPECT_LT(length, 1024u) << folder;
    return FolderWithOneBackslash(WideToAnsi(std::wstring(full, length < 1024 ? length : 0)));
}

class FullPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_.resize(MAX_PATH);
        previous_.resize(GetCurrentDirectoryA(MAX_PATH, previous_.data()));
        e2e::MakeFolders(rootforms::kFormsDirectory);
        ASSERT_TRUE(SetCurrentDirectoryA(rootforms::kFormsDirectory));
        // No drive but the current one has a current folder of its own, as in a process that
        // was started without any.
        for (const char* drive : {"=C:", "=D:", "=Y:"}) {
            SetEnvironmentVariableA(drive, nullptr);
        }
    }
    void TearDown() override {
        SetCurrentDirectoryA(previous_.c_str());
        SetEnvironmentVariableA("=Y:", nullptr);
        e2e::RemoveTree("Z:\\tmp\\plomak root forms");
    }
    std::string previous_;
};

TEST_F(FullPathTest, TheSystemAndThePortableRuleAgreeOnEveryForm) {
    for (const rootforms::RootForm& row : rootforms::kRootForms) {
        SCOPED_TRACE(row.folder);
        EXPECT_EQ(SystemFullPath(row.folder), row.full);
        EXPECT_EQ(AbsoluteFolder(row.folder, CurrentDirectory()), row.full);
        EXPECT_EQ(FullFolderPath(row.folder), row.full);
    }
}

TEST_F(FullPathTest, SystemFormsAndNamesTheSystemCutsAreKept) {
    const std::string work = std::string(rootforms::kFormsDirectory) + "\\";
    // "D:x" on a drive with a current folder of its own: only the system knows it.
    ASSERT_TRUE(SetEnvironmentVariableA("=Y:", "Y:\\elsewhere"));
    const std::pair<std::string, std::string> rows[] = {
        // The system would resolve ".." and trim "Album." inside the "\\?\" form (Wine 8 does:
        // "\\?\C:\Album\y\"), which that form asks it not to: it is kept as given.
        {"\\\\?\\C:\\Album.\\x\\..\\y", "\\\\?\\C:\\Album.\\x\\..\\y\\"},
        {"\\\\?\\UNC\\srv\\share\\x.\\", "\\\\?\\UNC\\srv\\share\\x.\\"},
        {"\\\\?\\Z:\\x/", "\\\\?\\Z:\\x\\"},
        {"\\\\.\\C:\\x", "\\\\.\\C:\\x\\"},
        // A name that ends in a dot or a space is that name ("C:\Album.\" is not "C:\Album\").
        {"C:\\Album.\\", "C:\\Album.\\"},
        {"C:/Album /x/./y/..", "C:\\Album \\x\\"},
        {"Album.", work + "Album.\\"},
        {"\\Album.", "Z:\\Album.\\"},
        {"Y:music", "Y:\\elsewhere\\music\\"},
        {"Y:music.", "Y:\\elsewhere\\music.\\"},
    };
    for (const auto& [folder, full] : rows) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(FullFolderPath(folder), full);
    }
}

}  // namespace
