// The "\\?\" form of the folder a walk lists, as a table.
#include "scan/literal_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LiteralPathTest, FoldersInTheFormTheSystemTakesAsWritten) {
    const struct {
        const wchar_t* folder;
        const wchar_t* literal;
    } rows[] = {
        {L"Z:\\music\\", L"\\\\?\\Z:\\music\\"},
        {L"Z:\\music", L"\\\\?\\Z:\\music\\"},
        {L"Z:\\", L"\\\\?\\Z:\\"},
        {L"Z:/music/rock/", L"\\\\?\\Z:\\music\\rock\\"},
        {L"Z:\\music\\\\rock\\\\", L"\\\\?\\Z:\\music\\rock\\"},
        // Names the plain form would trim stay as they are.
        {L"Z:\\music\\Album.\\", L"\\\\?\\Z:\\music\\Album.\\"},
        {L"Z:\\music\\Album..\\", L"\\\\?\\Z:\\music\\Album..\\"},
        {L"Z:\\music\\Album \\", L"\\\\?\\Z:\\music\\Album \\"},
        {L"Z:\\music\\...\\", L"\\\\?\\Z:\\music\\...\\"},
        // "." and ".." are resolved here, never above the drive or the share.
        {L"Z:\\music\\.\\rock\\..\\pop\\", L"\\\\?\\Z:\\music\\pop\\"},
        {L"Z:\\..\\..\\music\\", L"\\\\?\\Z:\\music\\"},
        {L"\\\\server\\share\\films\\", L"\\\\?\\UNC\\server\\share\\films\\"},
        {L"//server/share", L"\\\\?\\UNC\\server\\share\\"},
        {L"\\\\server\\share\\..\\..\\films.\\", L"\\\\?\\UNC\\server\\share\\films.\\"},
        {L"\\\\server\\", L""},
        // Already in a form the system takes as written.
        {L"\\\\?\\Z:\\music\\", L"\\\\?\\Z:\\music\\"},
        {L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share\\"},
        {L"\\\\.\\Z:\\music\\", L"\\\\.\\Z:\\music\\"},
        // Relative to the current directory, Z:\work.
        {L"trees\\basic\\", L"\\\\?\\Z:\\work\\trees\\basic\\"},
        {L"..\\other.\\", L"\\\\?\\Z:\\other.\\"},
        {L".\\", L"\\\\?\\Z:\\work\\"},
        {L"\\top\\", L"\\\\?\\Z:\\top\\"},
        {L"C:music\\", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::wstring(row.folder).size());
        EXPECT_EQ(LiteralFolderPath(row.folder, L"Z:\\work"), row.literal) << row.folder;
    }
    EXPECT_EQ(LiteralFolderPath(L"music\\", L"\\\\server\\share\\work"), L"\\\\?\\UNC\\server\\share\\work\\music\\");
    EXPECT_EQ(LiteralFolderPath(L"\\music\\", L"\\\\server\\share\\work"), L"");
}

}  // namespace
