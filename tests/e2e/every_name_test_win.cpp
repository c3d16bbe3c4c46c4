// Names outside the legacy code page through the real program: a folder with a Cyrillic name
// dropped on it, files in every script, a Cyrillic term typed as Unicode key input, the playlist
// the launcher gets, the term remembered and forgotten; and a history file written under the
// legacy code page by the program before it spoke UTF-8. This test program runs under UTF-8 too,
// so its texts are UTF-8 like the program's.
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "tests/history/history_files_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "tests/scan/test_files_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr DWORD kWait = kScenarioWait;

std::string HistoryRecordOf(int number) { return ReadHistoryFile(RoamingAppData() + HistoryFileName(number)); }
// What a history file holds for a record outside ASCII: the marker, then the record in UTF-8.
std::string Marked(const std::string& record) { return std::string(kUtf8RecordMarker) + record; }

// The file URI of an ASCII path: what the program's playlist must hold for the scratch folder's
// own part of each path (the non-ASCII parts of the expected URIs are written out in the rows).
std::string AsciiUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri;
    for (const char c : path) {
        if (c == '\\') {
            uri += '/';
        } else if (isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' || c == ':') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

class EveryName : public history_test::FreshRoaming {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), 65001u) << "the test program should run under UTF-8";
        FreshRoaming::SetUp();
        playlisttest::PlaceLauncher(cwd);
    }
    void TearDown() override {
        program.Kill();
        FreshRoaming::TearDown();
    }

    TempDir temp;
    // The program's own folder (where the playlist goes) and the current directory (where the
    // launcher is looked for) are named outside ASCII too: "bin Ж", "cwd Ё".
    Program program{temp.Sub("bin \xD0\x96")};
    std::string cwd = temp.Sub("cwd \xD0\x81", true);
};

struct Song {
    const char* path;      // below the folder, UTF-8
    const char* uriPath;   // the same in the playlist's file URI
    bool matches;          // holds "песня" in some letter case
};

const Song kSongs[] = {
    {"\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3",                                        // Песня.mp3
     "%D0%9F%D0%B5%D1%81%D0%BD%D1%8F.mp3", true},
    {"\xE6\x97\xA5\xE6\x9C\xAC\\\xD0\x9F\xD0\x95\xD0\xA1\xD0\x9D\xD0\xAF \xE6\x97\xA5.mp3",   // 日本\ПЕСНЯ 日.mp3
     "%E6%97%A5%E6%9C%AC/%D0%9F%D0%95%D0%A1%D0%9D%D0%AF%20%E6%97%A5.mp3", true},
    {"\xCE\x9C\xCE\xBF\xCF\x85\xCF\x83\xCE\xB9\xCE\xBA\xCE\xAE \xF0\x9F\x8E\xB5\\\xD0\xBF\xD0\x95\xD1\x81\xD0\x9D\xD1\x8F \xF0\x9F\x8E\xB5.ogg",
     "%CE%9C%CE%BF%CF%85%CF%83%CE%B9%CE%BA%CE%AE%20%F0%9F%8E%B5/%D0%BF%D0%95%D1%81%D0%9D%D1%8F%20%F0%9F%8E%B5.ogg", true},
    {"Caf\xC3\xA9 cr\xC3\xA8me.mp3", "Caf%C3%A9%20cr%C3%A8me.mp3", false},                   // Café crème.mp3
    {"plain.mp3", "plain.mp3", false},
    {"\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0\\\xD1\x91\xD0\xB6.wav", "%D0%81%D0%BB%D0%BA%D0%B0/%D1%91%D0%B6.wav", false},  // Ёлка\ёж.wav
};

TEST_F(EveryName, FoundPlayedRememberedAndForgotten) {
    // The folder's own name is Cyrillic: "Привет мир".
    const std::string folderName = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80";
    const std::string folderUri = "%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82%20%D0%BC%D0%B8%D1%80";
    const std::string folder = temp.Sub(folderName, true);
    for (const Song& song : kSongs) {
        ASSERT_TRUE(WriteFileBytes(folder + "\\" + song.path, "x")) << song.path;
    }
    const std::string root = folder + "\\";
    // The playlist lists the matches in the system's listing order.
    std::string expected = "#EXTM3U\r\n";
    for (const std::string& entry : testfiles::PlainListing(root)) {
        const auto song = std::find_if(std::begin(kSongs), std::end(kSongs), [&](const Song& s) { return entry == s.path; });
        ASSERT_NE(song, std::end(kSongs)) << entry;
        if (song->matches) {
            expected += "#EXTINF:-1," + root + entry + "\r\n";
            expected += "file:///" + AsciiUri(temp.Path() + "\\") + folderUri + "/" + song->uriPath + "\r\n";
        }
    }
    const std::string records = temp.Sub("records", true);
    const std::wstring term = L"\x043F\x0435\x0441\x043D\x044F";  // песня, lower case
    const std::string termUtf8 = "\xD0\xBF\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F";

    // Run 1: the folder as Explorer hands a dropped folder over, in quotes.
    {
        HWND dialog = StartWithRecord(program, folder, cwd, records + "\\run1");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Control(dialog, IdFolderLabel).text, folder);
        TypeUnicode(term);
        EXPECT_TRUE(WaitUntil([&] { return TermText(dialog) == termUtf8; }, 2000)) << TermText(dialog);
        ClickControl(dialog, IdSearch);
        ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdCountLabel).text == "3 / 6"; }, kWait, 5))
            << Control(dialog, IdCountLabel).text;
        ASSERT_TRUE(playlisttest::WaitForFile(records + "\\run1.done", 20000));
        EXPECT_EQ(ReadFileBytes(records + "\\run1.done"), "read");
        EXPECT_EQ(ReadFileBytes(records + "\\run1.m3u8"), expected);
        EXPECT_EQ(ReadFileBytes(records + "\\run1.tail"), program.Folder() + "\\temp.m3u8");
        ASSERT_TRUE(WaitUntil([] { return PathExists(RoamingAppData() + "plomak.001"); }, kWait));
        EXPECT_EQ(HistoryRecordOf(1), Marked(root + "|" + termUtf8));
        program.Kill();
    }

    // Run 2: the term is offered; chosen from the list and deleted, it is forgotten for good.
    {
        HWND dialog = StartWithRecord(program, folder, cwd, records + "\\run2");
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(OfferedTerms(dialog), std::vector<std::string>{termUtf8});
        PressKey(VK_F4);
        ASSERT_TRUE(WaitUntil([&] { return ListDropped(dialog); }, 2000));
        PressKey(VK_DOWN);
        EXPECT_TRUE(WaitUntil([&] { return TermText(dialog) == termUtf8; }, 2000)) << TermText(dialog);
        PressKey(VK_DELETE);
        EXPECT_TRUE(WaitUntil([&] { return OfferedTerms(dialog).empty(); }, 2000));
        EXPECT_EQ(HistoryRecordOf(1), Marked(root + "|"));
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return !ListDropped(dialog); }, 2000));
        if (program.Running()) {
            PressKey(VK_ESCAPE);
        }
        EXPECT_EQ(ExitCodeOf(program), 0u);
    }
}

unsigned LegacyCodePageOfTheLocale() {
    char digits[8] = {};
    GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits);
    return static_cast<unsigned>(std::strtoul(digits, nullptr, 10));
}

// A folder's record as the program before wrote it in the locale's legacy code page.
struct LegacyFolder {
    std::string name;            // the folder's name on the disk, UTF-8
    std::string storedName;      // the same in the record, in the legacy code page
    std::string storedTerms;     // in the legacy code page
    std::vector<std::string> offered;  // the terms as offered, UTF-8
    std::vector<std::string> files;    // in the folder, UTF-8
    std::wstring known;          // a term of the record, typed
    std::string knownCount;      // what the search for it shows
    std::string newTerm;         // a term not in the record
    std::string newCount;
};

LegacyFolder LegacyFolderFor(unsigned codePage) {
    if (codePage == 932) {
        // An ASCII folder and the terms ﾐｶ and ポップ: the record's bytes are well-formed UTF-8 too
        // (ﾐｶ is D0 B6, UTF-8's "ж"), and ポ's trail byte is "|".
        return {"Mika", "Mika", "\xD0\xB6\n\x83\x7C\x83\x62\x83\x76",
                {"\xEF\xBE\x90\xEF\xBD\xB6", "\xE3\x83\x9D\xE3\x83\x83\xE3\x83\x97"},
                {"\xEF\xBE\x90\xEF\xBD\xB6 1.mp3", "\xEF\xBE\x90\xEF\xBD\xB6 2.mp3", "other.mp3"},
                L"\xFF90\xFF76", "2 / 3", "other", "1 / 3"};
    }
    // Windows-1252: the folder Café\ with the terms Été and rock.
    return {"Caf\xC3\xA9", "Caf\xE9", "\xC9t\xE9\nrock", {"\xC3\x89t\xC3\xA9", "rock"}, {"rock song.mp3"},
            L"ROCK", "1 / 1", "song", "1 / 1"};
}

TEST_F(EveryName, HistoryOfTheLegacyCodePageIsStillOffered) {
    const unsigned legacy = LegacyCodePageOfTheLocale();
    if (const char* expected = std::getenv("PLOMAK_EXPECT_LEGACY_CODE_PAGE")) {
        ASSERT_EQ(legacy, static_cast<unsigned>(std::strtoul(expected, nullptr, 10)))
            << "the run's locale is not there (tools/setup.sh makes it)";
    }
    const LegacyFolder legacyFolder = LegacyFolderFor(legacy);
    const std::string folder = temp.Sub(legacyFolder.name, true);
    for (const std::string& file : legacyFolder.files) {
        ASSERT_TRUE(WriteFileBytes(folder + "\\" + file, "x"));
    }
    const std::string scratch = temp.Path() + "\\";
    ASSERT_TRUE(std::all_of(scratch.begin(), scratch.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    // In file 2, file 1 missing.
    const std::string stored = scratch + legacyFolder.storedName + "\\|" + legacyFolder.storedTerms;
    WriteHistoryFile(RoamingAppData() + "plomak.002", stored);
    const std::string before = ReadFileBytes(RoamingAppData() + "plomak.002");
    ASSERT_FALSE(before.empty());
    const std::string records = temp.Sub("records", true);

    // Offered as they were; a run that changes nothing leaves the file as it was.
    {
        HWND dialog = StartWithRecord(program, folder, cwd, records + "\\run1");
        ASSERT_NE(dialog, nullptr);
        std::vector<std::string> offered = OfferedTerms(dialog);
        std::sort(offered.begin(), offered.end());
        std::vector<std::string> expected = legacyFolder.offered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered, expected);
        // A term already there: found and played, nothing to store.
        TypeUnicode(legacyFolder.known);
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdCountLabel).text == legacyFolder.knownCount; }, kWait, 5))
            << Control(dialog, IdCountLabel).text;
        ASSERT_TRUE(playlisttest::WaitForFile(records + "\\run1.done", 20000));
        program.Kill();
        EXPECT_EQ(ReadFileBytes(RoamingAppData() + "plomak.002"), before);
    }
    // A new term changes the folder's terms: the record is written back in UTF-8, with the marker.
    {
        HWND dialog = StartWithRecord(program, folder, cwd, records + "\\run2");
        ASSERT_NE(dialog, nullptr);
        TypeText(legacyFolder.newTerm);
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdCountLabel).text == legacyFolder.newCount; }, kWait, 5))
            << Control(dialog, IdCountLabel).text;
        ASSERT_TRUE(playlisttest::WaitForFile(records + "\\run2.done", 20000));
        ASSERT_TRUE(WaitUntil([&] { return HistoryRecordOf(2) != stored; }, kWait));
        std::string terms;
        for (const std::string& term : legacyFolder.offered) {
            terms += term + "\n";
        }
        EXPECT_EQ(HistoryRecordOf(2), Marked(folder + "\\|" + terms + legacyFolder.newTerm));
        // No second record for the folder.
        EXPECT_FALSE(PathExists(RoamingAppData() + "plomak.001"));
        EXPECT_FALSE(PathExists(RoamingAppData() + "plomak.003"));
        program.Kill();
    }
}

// A user whose profile folder is named outside ASCII: the history goes there, and "/backup"
// copies it into a current directory named outside ASCII too.
TEST_F(EveryName, ProfileAndBackupFoldersOutsideAscii) {
    wchar_t previous[MAX_PATH] = {};
    GetEnvironmentVariableW(L"PLOMAK_APPDATA", previous, MAX_PATH);
    // The test prefix keeps Local AppData in %PLOMAK_APPDATA%\Local; what this process sets, the
    // program it starts inherits.
    // Пользователь 用户 and at least 80 × Ж: more than 260 bytes with its folders, far fewer
    // characters. The scratch folder's name holds a process ID and a tick count, whose lengths
    // vary: where it comes out short, more Ж make up the bytes.
    std::string profileName = "\xD0\x9F\xD0\xBE\xD0\xBB\xD1\x8C\xD0\xB7\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x82\xD0\xB5\xD0\xBB\xD1\x8C \xE7\x94\xA8\xE6\x88\xB7 ";
    const auto profileBytes = [&] { return temp.Sub(profileName).size() + std::strlen("\\Local\\"); };
    for (int i = 0; i < 80 || profileBytes() <= MAX_PATH; ++i) {
        profileName += "\xD0\x96";
    }
    const std::string profile = temp.Sub(profileName, true);
    ASSERT_GT(profile.size() + 7, static_cast<size_t>(MAX_PATH));
    MakeFolders(profile + "\\Local");  // the system gives only a folder that exists
    ASSERT_TRUE(SetEnvironmentVariableA("PLOMAK_APPDATA", profile.c_str()));
    struct Restore {
        const wchar_t* value;
        ~Restore() { SetEnvironmentVariableW(L"PLOMAK_APPDATA", value); }
    } restore{previous};
    ASSERT_EQ(LocalAppData(), profile + "\\Local\\");

    const std::string folder = temp.Sub("Music", true);
    ASSERT_TRUE(WriteFileBytes(folder + "\\\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3", "x"));  // Песня.mp3
    ASSERT_TRUE(WriteFileBytes(folder + "\\other.mp3", "x"));
    const std::string records = temp.Sub("records", true);
    {
        HWND dialog = StartWithRecord(program, folder, cwd, records + "\\run1");
        ASSERT_NE(dialog, nullptr);
        // The term is pasted this time: ПЕСНЯ from the clipboard, Ctrl+V into the term box.
        ASSERT_TRUE(PutOnClipboard(L"\x041F\x0415\x0421\x041D\x042F"));
        KeyDown(VK_CONTROL);
        PressKey('V');
        KeyUp(VK_CONTROL);
        EXPECT_TRUE(WaitUntil([&] { return TermText(dialog) == "\xD0\x9F\xD0\x95\xD0\xA1\xD0\x9D\xD0\xAF"; }, 2000))
            << TermText(dialog);
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdCountLabel).text == "1 / 2"; }, kWait, 5));
        ASSERT_TRUE(WaitUntil([] { return PathExists(RoamingAppData() + "plomak.001"); }, kWait))
            << RoamingAppData();
        EXPECT_EQ(HistoryRecordOf(1), Marked(folder + "\\|\xD0\x9F\xD0\x95\xD0\xA1\xD0\x9D\xD0\xAF"));
        // Not before the launcher has started: under Wine a process whose parent is ended while
        // starting it never runs.
        ASSERT_TRUE(playlisttest::WaitForFile(records + "\\run1.done", 20000));
        program.Kill();
    }
    const std::string backup = temp.Sub("\xD0\xA0\xD0\xB5\xD0\xB7\xD0\xB5\xD1\x80\xD0\xB2 \xCE\xB1\xCF\x81\xCF\x87\xCE\xB5\xCE\xAF\xCE\xB1", true);  // Резерв αρχεία
    ASSERT_TRUE(program.Start("/backup", backup));
    HWND box = WaitForTopWindow(program.Pid(), "#32770", "plomak", kWait);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "Backup done.");
    DismissMessageBox(box);
    EXPECT_EQ(ExitCodeOf(program), 0u);
    EXPECT_EQ(ReadFileBytes(backup + "\\plomak.001"), ReadFileBytes(RoamingAppData() + "plomak.001"));
    EXPECT_FALSE(ReadFileBytes(backup + "\\plomak.001").empty());
}

}  // namespace
