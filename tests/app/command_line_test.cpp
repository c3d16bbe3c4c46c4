#include "app/command_line.h"
#include "base/path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TailCase {
    std::string line;
    std::string argument;
    StartMode mode;
};

TEST(CommandLine, TailArgumentAndMode) {
    const std::string longFolder = "C:\\" + std::string(32 * 1024, 'a');
    const TailCase cases[] = {
        {"plomak.exe", "", StartMode::Usage},
        {"plomak.exe    ", "", StartMode::Usage},
        {"\"C:\\Program Files\\plomak.exe\"", "", StartMode::Usage},
        {"\"C:\\Program Files\\plomak.exe\"   ", "", StartMode::Usage},
        {"plomak.exe \"\"\"\"", "", StartMode::Usage},
        {"plomak.exe /backup", "/backup", StartMode::Backup},
        {"plomak.exe \"/backup\"", "/backup", StartMode::Backup},
        {"\"plomak.exe\"/backup", "/backup", StartMode::Backup},
        {"plomak.exe /BACKUP", "/BACKUP", StartMode::Dialog},
        {"plomak.exe /backup ", "/backup ", StartMode::Dialog},
        {"plomak.exe C:\\Videos", "C:\\Videos", StartMode::Dialog},
        {"plomak.exe \"C:\\My Videos\\\"", "C:\\My Videos\\", StartMode::Dialog},
        {"\"C:\\a b\\plomak.exe\"\"D:\\Films\"", "D:\\Films", StartMode::Dialog},
        // An unclosed quoted name swallows the whole line.
        {"\"C:\\a b\\plomak.exe D:\\Films", "", StartMode::Usage},
        // Only spaces are skipped after the name; a tab belongs to the tail.
        {"plomak.exe\tD:\\Films", "\tD:\\Films", StartMode::Dialog},
        {"plomak.exe \tD:\\Films", "\tD:\\Films", StartMode::Dialog},
        {"\"plomak.exe\" \tD:\\Films", "\tD:\\Films", StartMode::Dialog},
        // Blanks at the end stay; quotes inside stay.
        {"plomak.exe D:\\Films  ", "D:\\Films  ", StartMode::Dialog},
        {"plomak.exe \"D:\\A\" \"D:\\B\"", "D:\\A\" \"D:\\B", StartMode::Dialog},
        {"plomak.exe \\\\\\", "\\\\\\", StartMode::Dialog},
        {"plomak.exe D:\\Caf\xE9 \xC4\xFF", "D:\\Caf\xE9 \xC4\xFF", StartMode::Dialog},
        // Bytes above 0x7F in the name are part of the name, not separators.
        {"pl\xF6mak.exe D:\\x", "D:\\x", StartMode::Dialog},
        {"plomak.exe " + longFolder, longFolder, StartMode::Dialog},
        {"", "", StartMode::Usage},
    };
    for (const TailCase& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 80));
        const std::string argument = ArgumentFromTail(CommandTail(c.line));
        EXPECT_EQ(argument, c.argument);
        EXPECT_EQ(ChooseMode(argument), c.mode);
    }
}

TEST(CommandLine, FolderGetsExactlyOneBackslash) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Videos\\\\\\", "C:\\Videos\\"},
        {"C:", "C:\\"},
        {"\\\\\\", "\\"},
        {"C:/Videos/", "C:/Videos/\\"},
        {"D:\\Films  ", "D:\\Films  \\"},
        {"\\\\server\\share", "\\\\server\\share\\"},
    };
    for (const auto& [argument, folder] : cases) {
        SCOPED_TRACE(argument);
        EXPECT_EQ(FolderWithOneBackslash(argument), folder);
    }
}

TEST(CommandLine, UsageTextHasSixLines) {
    EXPECT_STREQ(kUsageTitle, "plomak (quellaby)");
    EXPECT_STREQ(kUsageText,
                 "Usage: \r\n\r\n- By command line:\r\nplomak \"C:\\Video\\Target\\\"\r\n\r\n"
                 "- or drag & drop a folder onto this executable");
}

}  // namespace
