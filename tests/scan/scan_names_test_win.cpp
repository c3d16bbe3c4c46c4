// ScanFolder over names in every script, built twice: under UTF-8 as the ANSI code page (as
// plomak.exe runs) every file is found under its own name; under the legacy code page the scan
// gives exactly what the ANSI listing gives, as before.
#include "base/ansi.h"
#include "base/ansi_win.h"
#include "scan/folder_walk_win.h"
#include "tests/scan/scan_support_win.h"
#include "tests/scan/test_files_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace testfiles;

const char* const kSongs[] = {
    "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3",                         // Песня.mp3
    "\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE6\xAD\x8C.mp3",                 // 日本の歌.mp3
    "\xCE\x9C\xCE\xBF\xCF\x85\xCF\x83\xCE\xB9\xCE\xBA\xCE\xAE \xF0\x9F\x8E\xB5.ogg",  // Μουσική 🎵.ogg
    "Caf\xC3\xA9 cr\xC3\xA8me.mp3",                                          // Café crème.mp3
    "plain.mp3",
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\\\xD0\xA0\xD0\xBE\xD0\xBA.mp3",  // Привет\Рок.mp3
    "\xE6\x97\xA5\xE6\x9C\xAC\\\xE6\xAD\x8C.flac",                           // 日本\歌.flac
};

TEST(ScanNamesTest, EveryScriptAsTheCodePageHoldsIt) {
    const std::string root = FreshFolder("names") + "\\";
    const std::wstring wideRoot = AnsiToWide(root);
    for (const char* song : kSongs) {
        MakeNamedFile(wideRoot, song);
    }
    const std::vector<std::string> found = Scan(root);
    // The reference: a plain FindFirstFileA walk, in the order the system lists.
    EXPECT_EQ(found, PlainListing(root));
    if (AnsiIsUtf8()) {
        std::vector<std::string> sortedFound = found;
        std::vector<std::string> expected(std::begin(kSongs), std::end(kSongs));
        std::sort(sortedFound.begin(), sortedFound.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sortedFound, expected);
    } else {
        // Windows-1252: the Cyrillic and Japanese folders name no folder ("??????"), so their
        // files are not listed; names the code page lacks come as the system converts them.
        EXPECT_EQ(found.size(), 5u);
        EXPECT_NE(std::find(found.begin(), found.end(), "Caf\xE9 cr\xE8me.mp3"), found.end());
        EXPECT_NE(std::find(found.begin(), found.end(), "?????.mp3"), found.end());
    }
}

// Folders nested so deep that their path is 259 characters with its pattern only in characters,
// not in bytes: the system counts UTF-16 units.
TEST(ScanNamesTest, PathLimitsCountCharacters) {
    if (!AnsiIsUtf8()) {
        GTEST_SKIP() << "these folders have no name in the legacy code page";
    }
    const std::string root = FreshFolder("deep names") + "\\";
    const std::string folder = "\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96";  // 9 × Ж
    const size_t rootUnits = AnsiUnitCount(root);
    std::string relative;
    // Each level adds 10 characters (20 bytes) to the path; stop while "<path>\*" still fits.
    while (rootUnits + AnsiUnitCount(relative) + 10 + 1 <= MAX_PATH - 1) {
        relative += folder + "\\";
    }
    ASSERT_GT(root.size() + relative.size(), static_cast<size_t>(MAX_PATH));  // far over in bytes
    MakeNamedFile(AnsiToWide(root), relative + "x.mp3");
    const std::vector<std::string> found = Scan(root);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], relative + "x.mp3");
}

TEST(ScanNamesTest, LongNamesConvertWhole) {
    if (!AnsiIsUtf8()) {
        GTEST_SKIP() << "under a single-byte code page a name has as many bytes as characters";
    }
    // NTFS allows 255 UTF-16 units in a name; in UTF-8 that is up to 765 bytes, more than the ANSI
    // find data holds. Linux names stop at 255 bytes, so this is the conversion step alone.
    struct Row {
        std::wstring name;
        std::string ansi;
    } rows[] = {
        {std::wstring(255, L'\x65E5'), [] { std::string s; for (int i = 0; i < 255; ++i) s += "\xE6\x97\xA5"; return s; }()},
        {std::wstring(255, L'\x0416'), [] { std::string s; for (int i = 0; i < 255; ++i) s += "\xD0\x96"; return s; }()},
        {std::wstring(255, L'a'), std::string(255, 'a')},
        {L"x\xD83C\xDFB5y", "x\xF0\x9F\x8E\xB5y"},
        // A lone surrogate, which NTFS allows in a name: the replacement character, never a crash.
        {L"bad\xD800.mp3", "bad\xEF\xBF\xBD.mp3"},
        {L"\xDC00", "\xEF\xBF\xBD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ansi.size());
        std::string out = "prefix\\";
        AppendWideAsAnsi(row.name, out);
        EXPECT_EQ(out, "prefix\\" + row.ansi);
        EXPECT_EQ(IsExactAnsi(row.name, WideToAnsi(row.name)), row.ansi.find("\xEF\xBF\xBD") == std::string::npos);
    }
}

}  // namespace
