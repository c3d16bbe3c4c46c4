// The path rules, natively and under Wine.
#include "base/path.h"

#include "tests/base/root_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The three rules part ways on a forward slash. FolderWithOneBackslash trims backslashes alone, so
// "D:\Films/" becomes "D:\Films/\"; FolderWithOneSeparator trims both kinds and gives "D:\Films\";
// WithoutTrailingBackslashes stops at the slash and adds nothing. An empty folder becomes a lone
// backslash under the first two, and a space before the separator is kept by all three.
TEST(PathTest, TrailingSeparators) {
    struct Row {
        std::string folder;
        std::string oneBackslash;    // FolderWithOneBackslash: the argument, the playlist's prefix
        std::string oneSeparator;    // FolderWithOneSeparator: the scan's root
        std::string shown;           // WithoutTrailingBackslashes: the folder label
    } rows[] = {
        {"D:\\Films", "D:\\Films\\", "D:\\Films\\", "D:\\Films"},
        {"D:\\Films\\", "D:\\Films\\", "D:\\Films\\", "D:\\Films"},
        {"D:\\Films\\\\\\", "D:\\Films\\", "D:\\Films\\", "D:\\Films"},
        {"D:\\Films/", "D:\\Films/\\", "D:\\Films\\", "D:\\Films/"},
        {"D:\\Films\\/\\", "D:\\Films\\/\\", "D:\\Films\\", "D:\\Films\\/"},
        {"D:\\", "D:\\", "D:\\", "D:"},
        {"\\\\", "\\", "\\", ""},
        {"", "\\", "\\", ""},
        {"Caf\xC3\xA9 \\", "Caf\xC3\xA9 \\", "Caf\xC3\xA9 \\", "Caf\xC3\xA9 "},
    };
    for (const Row& row : rows) {
        // The brackets make an empty folder or a trailing space visible in a failure's trace.
        SCOPED_TRACE("[" + row.folder + "]");
        EXPECT_EQ(FolderWithOneBackslash(row.folder), row.oneBackslash);
        EXPECT_EQ(FolderWithOneSeparator(row.folder), row.oneSeparator);
        EXPECT_EQ(WithoutTrailingBackslashes(row.folder), row.shown);
    }
}

// The folder keeps its last backslash, so it can be put straight before a file name. A path that
// already ends in one comes back whole, and a bare file name gives an empty folder.
TEST(PathTest, FolderOfAPath) {
    const std::pair<std::string, std::string> rows[] = {
        {"C:\\Tools\\plomak.exe", "C:\\Tools\\"}, {"C:\\plomak.exe", "C:\\"}, {"plomak.exe", ""},
        {"\\\\server\\share\\p.exe", "\\\\server\\share\\"}, {"C:\\Tools\\", "C:\\Tools\\"}, {"", ""},
    };
    for (const auto& [path, folder] : rows) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FolderOf(path), folder);
    }
}

TEST(PathTest, TextHelpers) {
    // Spaces alone are trimmed: in the second row the leading tab stays while the space at the end
    // goes.
    EXPECT_EQ(TrimSpaces("  C:\\Users\\A B  "), "C:\\Users\\A B");
    EXPECT_EQ(TrimSpaces("\tC:\\ "), "\tC:\\");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(TrimSpaces(""), "");

    const std::pair<std::string, std::string> names[] = {
        {"C:\\Tools\\finder.exe", "finder"}, {"C:\\Tools\\finder", "finder"}, {"C:\\a.b\\finder", "finder"},
        {"C:\\Tools\\my.tool.exe", "my.tool"}, {"finder.exe", "finder"}, {"C:\\Tools\\.exe", ""},
    };
    // The last dot after the last backslash starts the extension: "my.tool.exe" gives "my.tool",
    // the dot in "C:\a.b\finder" is left alone, and ".exe" gives an empty name.
    for (const auto& [path, name] : names) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FileNameWithoutExtension(path), name);
    }

    // A backslash is added unless the folder ends in one. An empty folder gets one too, so the
    // result starts at the current drive's root, not in the current directory.
    EXPECT_EQ(JoinPath("C:\\Work", "plomak.001"), "C:\\Work\\plomak.001");
    EXPECT_EQ(JoinPath("C:\\", "plomak.001"), "C:\\plomak.001");
    EXPECT_EQ(JoinPath("", "plomak.001"), "\\plomak.001");

    // The parents come from the top down, the order in which missing folders have to be made. The
    // drive and the last name are left out, so a file right under the root has none.
    EXPECT_EQ(ParentFolders("c:\\users\\ann\\appdata\\roaming\\plomak.001"),
              (std::vector<std::string>{"c:\\users", "c:\\users\\ann", "c:\\users\\ann\\appdata",
                                        "c:\\users\\ann\\appdata\\roaming"}));
    EXPECT_EQ(ParentFolders("\\plomak.001"), std::vector<std::string>{});
    EXPECT_EQ(ParentFolders("plomak.001"), std::vector<std::string>{});
}

// The folder as the system makes it absolute, for every form of the table.
TEST(PathTest, AbsoluteFolderAsTheSystemMakesIt) {
    // The current directory is passed in, so the rows need no such folder on disk and can be
    // checked natively.
    for (const rootforms::RootForm& row : rootforms::kRootForms) {
        SCOPED_TRACE(row.folder);
        EXPECT_EQ(AbsoluteFolder(row.folder, rootforms::kFormsDirectory), row.full);
    }
    // Where the system cuts a name that ends in a dot or a space, the rule keeps it.
    const std::pair<std::string, std::string> kept[] = {
        {"C:\\Album.\\", "C:\\Album.\\"},
        {"C:/Album. /x/../y", "C:\\Album. \\y\\"},
        {"Album.", "Z:\\tmp\\plomak root forms\\work\\Album.\\"},
    };
    // In the second row ".." cancels "x" while "Album. " keeps both its dot and its space, giving
    // "C:\Album. \y\".
    for (const auto& [folder, full] : kept) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(AbsoluteFolder(folder, rootforms::kFormsDirectory), full);
    }
    // A share as the current directory: its server and share are the root.
    EXPECT_EQ(AbsoluteFolder("\\x", "\\\\server\\share\\dir"), "\\\\server\\share\\x\\");
    // A relative folder goes below the whole current directory, "dir" included, where the rooted
    // one above replaces "dir". Slashes in the current directory are turned as well.
    EXPECT_EQ(AbsoluteFolder("x/", "//server/share/dir"), "\\\\server\\share\\dir\\x\\");
    // No current directory: a relative folder stays relative.
    EXPECT_EQ(AbsoluteFolder("a/./b/", ""), "a\\b\\");
}

// A dot or a space counts when it ends a name within the path. The parts "." and ".." are steps
// and not names, and the dot inside "a.b" ends nothing.
TEST(PathTest, NamesTheSystemTrimsWithEitherSeparator) {
    const std::pair<const char*, bool> rows[] = {
        {"C:/Album./x", true}, {"C:/Album /x", true}, {"C:/a/./b/../c", false}, {"C:/a.b/c", false},
    };
    for (const auto& [path, trims] : rows) {
        SCOPED_TRACE(path);
        EXPECT_EQ(HasNameTheSystemTrims(path), trims);
    }
}

}  // namespace
