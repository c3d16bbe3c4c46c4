/*
 * Checks the playlist text as exact bytes, from the folder and entries that go in to the title and
 * address lines that come out. Table rows cover escaping, the forms a root folder may take and
 * names that need the long path form. Further tests compare the text with independent helpers: a
 * hand-written code page table, a UTF-8 check and a decoder that reads an address back. The last
 * ones cover writing in pieces, where a refusal must stop the output, and the numbered playlist
 * file names.
 */
#include "playlist/playlist_text.h"

#include "playlist/playlist_name.h"

#include "tests/playlist/playlist_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the text for entries kept in the order given. No current directory is passed, so tests
// that need one to resolve a relative root call PlaylistText themselves.
std::string Playlist(const std::string& root, const std::vector<std::string>& entries) {
    PathStore store;
    for (const std::string& entry : entries) {
        store.Append(entry);
    }
    return PlaylistText(root, store);
}

TEST(PlaylistTextTest, ExactBytes) {
    struct Row {
        std::string root;
        std::vector<std::string> entries;
        std::string text;
    } rows[] = {
        {"D:\\My Videos\\",
         {"Summer trip\\beach day.mp4"},
         "#EXTM3U\r\n#EXTINF:-1,D:\\My Videos\\Summer trip\\beach day.mp4\r\n"
         "file:///D:/My%20Videos/Summer%20trip/beach%20day.mp4\r\n"},
        {"D:\\", {"clip.avi"}, "#EXTM3U\r\n#EXTINF:-1,D:\\clip.avi\r\nfile:///D:/clip.avi\r\n"},
        {"D:\\\\\\", {"clip.avi"}, "#EXTM3U\r\n#EXTINF:-1,D:\\clip.avi\r\nfile:///D:/clip.avi\r\n"},
        {"\\\\server\\share\\",
         {"a.mkv"},
         "#EXTM3U\r\n#EXTINF:-1,\\\\server\\share\\a.mkv\r\nfile://///server/share/a.mkv\r\n"},
        {"C:\\V\\",
         {"50% off #2.mp4", "100%AB.mp3", "[x] a&b?c=d;e,f+g'h!i$j@k(l)m{n}o^p`q.mp3"},
         "#EXTM3U\r\n"
         "#EXTINF:-1,C:\\V\\50% off #2.mp4\r\nfile:///C:/V/50%25%20off%20%232.mp4\r\n"
         "#EXTINF:-1,C:\\V\\100%AB.mp3\r\nfile:///C:/V/100%25AB.mp3\r\n"
         "#EXTINF:-1,C:\\V\\[x] a&b?c=d;e,f+g'h!i$j@k(l)m{n}o^p`q.mp3\r\n"
         "file:///C:/V/%5Bx%5D%20a%26b%3Fc%3Dd%3Be%2Cf%2Bg%27h%21i%24j%40k%28l%29m%7Bn%7Do%5Ep%60q.mp3\r\n"},
        // Windows-1252 bytes become UTF-8 on both lines; the address escapes every UTF-8 byte.
        {"C:\\M\\",
         {"Caf\xE9\\\x80 \xFF~-._.mp3"},
         "#EXTM3U\r\n#EXTINF:-1,C:\\M\\Caf\xC3\xA9\\\xE2\x82\xAC \xC3\xBF~-._.mp3\r\n"
         "file:///C:/M/Caf%C3%A9/%E2%82%AC%20%C3%BF~-._.mp3\r\n"},
        // Only the colon after a drive letter stays; a relative folder gets no drive.
        {"Videos\\", {"a:b.mp4"}, "#EXTM3U\r\n#EXTINF:-1,Videos\\a:b.mp4\r\nfile:///Videos/a%3Ab.mp4\r\n"},
        {"1:\\", {"x"}, "#EXTM3U\r\n#EXTINF:-1,1:\\x\r\nfile:///1%3A/x\r\n"},
        // A line break in a name would split the entry: the title drops it, the address escapes it.
        {"C:\\", {"a\r\nb.mp3"}, "#EXTM3U\r\n#EXTINF:-1,C:\\ab.mp3\r\nfile:///C:/a%0D%0Ab.mp3\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("root [" + row.root + "]");
        EXPECT_EQ(Playlist(row.root, row.entries), row.text);
    }
}

// A folder given in the "\\?\" form or relative to the current directory is named by its absolute
// path in the ordinary form, which a player can open.
TEST(PlaylistTextTest, RootFormsGiveAbsoluteOrdinaryPaths) {
    struct Row {
        std::string root;
        std::string currentDirectory;
        std::string title;    // of the entry "d\a b.mp3"
        std::string address;
    } rows[] = {
        {"\\\\?\\Z:\\x\\", "C:\\Work", "Z:\\x\\d\\a b.mp3", "file:///Z:/x/d/a%20b.mp3"},
        {"\\\\?\\Z:\\", "", "Z:\\d\\a b.mp3", "file:///Z:/d/a%20b.mp3"},
        {"\\\\?\\UNC\\server\\share\\", "C:\\Work", "\\\\server\\share\\d\\a b.mp3", "file://server/share/d/a%20b.mp3"},
        {"\\\\?\\UNC\\server\\share\\Caf\xE9\\", "", "\\\\server\\share\\Caf\xC3\xA9\\d\\a b.mp3",
         "file://server/share/Caf%C3%A9/d/a%20b.mp3"},
        {"trees\\basic\\", "C:\\Work", "C:\\Work\\trees\\basic\\d\\a b.mp3", "file:///C:/Work/trees/basic/d/a%20b.mp3"},
        {"trees\\basic", "C:\\Work\\\\", "C:\\Work\\trees\\basic\\d\\a b.mp3", "file:///C:/Work/trees/basic/d/a%20b.mp3"},
        {".\\trees\\..\\music\\", "C:\\Work", "C:\\Work\\music\\d\\a b.mp3", "file:///C:/Work/music/d/a%20b.mp3"},
        {"..\\..\\..\\x\\", "C:\\Work", "C:\\x\\d\\a b.mp3", "file:///C:/x/d/a%20b.mp3"},
        {"trees/basic/", "C:\\Work", "C:\\Work\\trees\\basic\\d\\a b.mp3", "file:///C:/Work/trees/basic/d/a%20b.mp3"},
        {"\\music\\", "D:\\Work", "D:\\music\\d\\a b.mp3", "file:///D:/music/d/a%20b.mp3"},
        {"d:music\\", "D:\\Work", "D:\\Work\\music\\d\\a b.mp3", "file:///D:/Work/music/d/a%20b.mp3"},
        {"E:music\\", "D:\\Work", "E:\\music\\d\\a b.mp3", "file:///E:/music/d/a%20b.mp3"},
        {"trees\\", "\\\\server\\share\\dir", "\\\\server\\share\\dir\\trees\\d\\a b.mp3",
         "file://///server/share/dir/trees/d/a%20b.mp3"},
        {"\\music\\", "\\\\server\\share\\dir", "\\\\server\\share\\music\\d\\a b.mp3",
         "file://///server/share/music/d/a%20b.mp3"},
        // Absolute folders stay where they are, in the ordinary form.
        {"C:\\x\\.\\y\\..\\z\\", "D:\\Work", "C:\\x\\z\\d\\a b.mp3", "file:///C:/x/z/d/a%20b.mp3"},
        {"D:/Films\\", "C:\\Work", "D:\\Films\\d\\a b.mp3", "file:///D:/Films/d/a%20b.mp3"},
        {"\\\\server\\share\\", "C:\\Work", "\\\\server\\share\\d\\a b.mp3", "file://///server/share/d/a%20b.mp3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("root [" + row.root + "] in [" + row.currentDirectory + "]");
        PathStore store;
        store.Append("d\\a b.mp3");
        EXPECT_EQ(PlaylistText(row.root, store, row.currentDirectory),
                  "#EXTM3U\r\n#EXTINF:-1," + row.title + "\r\n" + row.address + "\r\n");
    }
}

// A name ending in a dot or a space is cut there by the system in a plain path ("Album." opens
// "Album"): such a path is written in the "\\?\" form on both lines, the others as before.
TEST(PlaylistTextTest, NamesTheSystemTrimsAreWrittenInTheLongForm) {
    struct Row {
        std::string root;
        std::string currentDirectory;
        std::string entry;
        std::string title;
        std::string location;
    } rows[] = {
        {"C:\\M\\", "", "Album.\\a.mp3", "\\\\?\\C:\\M\\Album.\\a.mp3", "\\\\?\\C:\\M\\Album.\\a.mp3"},
        {"C:\\M\\", "", "Album..\\a.mp3", "\\\\?\\C:\\M\\Album..\\a.mp3", "\\\\?\\C:\\M\\Album..\\a.mp3"},
        {"C:\\M\\", "", "Album \\a.mp3", "\\\\?\\C:\\M\\Album \\a.mp3", "\\\\?\\C:\\M\\Album \\a.mp3"},
        {"C:\\M\\", "", "x\\song.", "\\\\?\\C:\\M\\x\\song.", "\\\\?\\C:\\M\\x\\song."},
        {"C:\\M\\", "", "x\\song ", "\\\\?\\C:\\M\\x\\song ", "\\\\?\\C:\\M\\x\\song "},
        {"C:\\M\\", "", "Caf\xE9.\\a.mp3", "\\\\?\\C:\\M\\Caf\xC3\xA9.\\a.mp3", "\\\\?\\C:\\M\\Caf\xC3\xA9.\\a.mp3"},
        {"C:\\M\\", "", "Album\\a.mp3", "C:\\M\\Album\\a.mp3", "file:///C:/M/Album/a.mp3"},
        {"C:\\M\\", "", ".hidden\\ a.b.mp3", "C:\\M\\.hidden\\ a.b.mp3", "file:///C:/M/.hidden/%20a.b.mp3"},
        {"\\\\?\\Z:\\Album.\\", "", "a.mp3", "\\\\?\\Z:\\Album.\\a.mp3", "\\\\?\\Z:\\Album.\\a.mp3"},
        {"\\\\?\\UNC\\srv\\share\\x.\\", "", "a.mp3", "\\\\?\\UNC\\srv\\share\\x.\\a.mp3",
         "\\\\?\\UNC\\srv\\share\\x.\\a.mp3"},
        {"\\\\srv\\share\\", "", "Album.\\a.mp3", "\\\\?\\UNC\\srv\\share\\Album.\\a.mp3",
         "\\\\?\\UNC\\srv\\share\\Album.\\a.mp3"},
        {"Album.\\", "C:\\W", "a.mp3", "\\\\?\\C:\\W\\Album.\\a.mp3", "\\\\?\\C:\\W\\Album.\\a.mp3"},
        // A line break cannot stand in a plain path: that name keeps its escaped address.
        {"C:\\", "", "a\r\nb.\\c.mp3", "C:\\ab.\\c.mp3", "file:///C:/a%0D%0Ab./c.mp3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("[" + row.root + "] + [" + row.entry + "]");
        PathStore store;
        store.Append(row.entry);
        EXPECT_EQ(PlaylistText(row.root, store, row.currentDirectory),
                  "#EXTM3U\r\n#EXTINF:-1," + row.title + "\r\n" + row.location + "\r\n");
    }
}

// The test looks at every name in the path, not just the last: "C:\Album.\a.mp3" counts because of
// its folder, and "C:\a\b..\" counts in spite of the closing separator. The steps "." and ".." are
// not names, so "C:\.\a\..\b" does not count.
TEST(PlaylistTextTest, NamesTheSystemTrims) {
    struct Row {
        const char* path;
        bool trims;
    } rows[] = {
        {"C:\\Album.\\a.mp3", true}, {"C:\\Album \\a.mp3", true}, {"C:\\a\\b.", true}, {"C:\\a\\b ", true},
        {"C:\\a\\b..\\", true},      {"C:\\a\\ \\b", true},       {"C:\\a.b\\c", false}, {"C:\\.a\\ b", false},
        {"C:\\.\\a\\..\\b", false},  {"C:\\", false},             {"", false},           {"a", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(HasNameTheSystemTrims(row.path), row.trims);
    }
}

TEST(PlaylistTextTest, LinesComeInPairsInEntryOrder) {
    std::vector<std::string> entries;
    for (int i = 0; i < 50; ++i) {
        // The folder numbers run down from F49 to F0, so a text that sorted its entries would
        // fail.
        entries.push_back("F" + std::to_string(49 - i) + "\\n.mp4");
    }
    const std::string text = Playlist("C:\\R\\", entries);
    std::string tail;
    const std::vector<std::string> lines = playlistreading::CrlfLines(text, &tail);
    EXPECT_EQ(tail, "") << "text after the last line end";
    // One header and two lines for each entry: 101 lines for 50 entries.
    ASSERT_EQ(lines.size(), 1 + 2 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(lines[1 + 2 * i], "#EXTINF:-1,C:\\R\\" + entries[i]);
        EXPECT_EQ(lines[2 + 2 * i], "file:///C:/R/F" + std::to_string(49 - i) + "/n.mp4");
    }
}

// Windows-1252 bytes 0x80 to 0xFF in UTF-8, written out; the five bytes the code page leaves
// undefined stand for the C1 controls of the same value, as MultiByteToWideChar gives them.
const char* const kUtf8Of1252High[128] = {
    "\xE2\x82\xAC", "\xC2\x81", "\xE2\x80\x9A", "\xC6\x92",  // 0x80
    "\xE2\x80\x9E", "\xE2\x80\xA6", "\xE2\x80\xA0", "\xE2\x80\xA1",  // 0x84
    "\xCB\x86", "\xE2\x80\xB0", "\xC5\xA0", "\xE2\x80\xB9",  // 0x88
    "\xC5\x92", "\xC2\x8D", "\xC5\xBD", "\xC2\x8F",  // 0x8C
    "\xC2\x90", "\xE2\x80\x98", "\xE2\x80\x99", "\xE2\x80\x9C",  // 0x90
    "\xE2\x80\x9D", "\xE2\x80\xA2", "\xE2\x80\x93", "\xE2\x80\x94",  // 0x94
    "\xCB\x9C", "\xE2\x84\xA2", "\xC5\xA1", "\xE2\x80\xBA",  // 0x98
    "\xC5\x93", "\xC2\x9D", "\xC5\xBE", "\xC5\xB8",  // 0x9C
    "\xC2\xA0", "\xC2\xA1", "\xC2\xA2", "\xC2\xA3", "\xC2\xA4", "\xC2\xA5", "\xC2\xA6", "\xC2\xA7",  // 0xA0
    "\xC2\xA8", "\xC2\xA9", "\xC2\xAA", "\xC2\xAB", "\xC2\xAC", "\xC2\xAD", "\xC2\xAE", "\xC2\xAF",  // 0xA8
    "\xC2\xB0", "\xC2\xB1", "\xC2\xB2", "\xC2\xB3", "\xC2\xB4", "\xC2\xB5", "\xC2\xB6", "\xC2\xB7",  // 0xB0
    "\xC2\xB8", "\xC2\xB9", "\xC2\xBA", "\xC2\xBB", "\xC2\xBC", "\xC2\xBD", "\xC2\xBE", "\xC2\xBF",  // 0xB8
    "\xC3\x80", "\xC3\x81", "\xC3\x82", "\xC3\x83", "\xC3\x84", "\xC3\x85", "\xC3\x86", "\xC3\x87",  // 0xC0
    "\xC3\x88", "\xC3\x89", "\xC3\x8A", "\xC3\x8B", "\xC3\x8C", "\xC3\x8D", "\xC3\x8E", "\xC3\x8F",  // 0xC8
    "\xC3\x90", "\xC3\x91", "\xC3\x92", "\xC3\x93", "\xC3\x94", "\xC3\x95", "\xC3\x96", "\xC3\x97",  // 0xD0
    "\xC3\x98", "\xC3\x99", "\xC3\x9A", "\xC3\x9B", "\xC3\x9C", "\xC3\x9D", "\xC3\x9E", "\xC3\x9F",  // 0xD8
    "\xC3\xA0", "\xC3\xA1", "\xC3\xA2", "\xC3\xA3", "\xC3\xA4", "\xC3\xA5", "\xC3\xA6", "\xC3\xA7",  // 0xE0
    "\xC3\xA8", "\xC3\xA9", "\xC3\xAA", "\xC3\xAB", "\xC3\xAC", "\xC3\xAD", "\xC3\xAE", "\xC3\xAF",  // 0xE8
    "\xC3\xB0", "\xC3\xB1", "\xC3\xB2", "\xC3\xB3", "\xC3\xB4", "\xC3\xB5", "\xC3\xB6", "\xC3\xB7",  // 0xF0
    "\xC3\xB8", "\xC3\xB9", "\xC3\xBA", "\xC3\xBB", "\xC3\xBC", "\xC3\xBD", "\xC3\xBE", "\xC3\xBF",  // 0xF8
};

// The UTF-8 bytes a Windows-1252 text must become, from the table above.
std::string Utf8Of1252(const std::string& ansi) {
    std::string utf8;
    for (char c : ansi) {
        // Where char is signed, a byte from 0x80 up would be negative and give a wrong table index
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        // ASCII bytes stay as they are; the rest index the table from 0x80. For example, 0xE9
        // takes entry 0x69, the two bytes C3 A9.
        utf8 += byte < 0x80 ? std::string(1, c) : std::string(kUtf8Of1252High[byte - 0x80]);
    }
    return utf8;
}

// Walks the text one sequence at a time: the lead byte tells how many bytes must follow, and each
// of those must start with the bits 10. An empty text passes.
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the count: 0xC3 >> 5 is 6, so one byte follows; 0xE2
        // >> 4 is 14, so two follow. The value 9 marks a byte that cannot start a sequence, such
        // as a lone 0x80.
        const size_t more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        // Refuses a sequence cut off by the end of the text, before the loop below would index
        // past it. With one byte left and one still to follow, 0 + 1 >= 1 refuses. For a
        // single-byte character the limit is one higher, so the last character passes.
        if (more == 9 || i + more >= text.size() + (more == 0)) {
            return false;
        }
        for (size_t k = 1; k <= more; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) {
                return false;
            }
        }
        i += more + 1;
    }
    return true;
}

TEST(PlaylistTextTest, EveryByteAWindowsNameMayHoldSurvivesTheRoundTrip) {
    const std::string name = playlistreading::AllowedNameBytes();
    const std::string text = Playlist("C:\\Root dir\\", {"Sub #1\\" + name});
    // 11 is the length of "#EXTINF:-1,", so the title starts right after the comma.
    const size_t titleStart = text.find("#EXTINF:-1,") + 11;
    const std::string title = text.substr(titleStart, text.find("\r\n", titleStart) - titleStart);
    const size_t addressStart = text.find("file:///");
    // With a single entry the address runs to the end of the text, less the final CRLF.
    const std::string address = text.substr(addressStart, text.size() - 2 - addressStart);
    for (char c : address) {
        // Bytes from 0x80 up fail this whether char is signed or not: as negative values they are
        // below 0x20, as positive ones above 0x7F.
        ASSERT_TRUE(c > 0x20 && c < 0x7F && c != '#' && c != '[' && c != ']' && c != ' ') << "raw byte in address: " << c;
    }
    const std::string expected = Utf8Of1252("C:\\Root dir\\Sub #1\\" + name);
    EXPECT_TRUE(IsUtf8(title));
    EXPECT_EQ(title, expected);
    std::string slashed = expected;
    // The address separates folders with slashes, so the expected path must do so too before the
    // two are compared.
    for (char& c : slashed) {
        c = c == '\\' ? '/' : c;
    }
    // Undoing the escapes must give the UTF-8 bytes of the path, not the Windows-1252 bytes that
    // went in.
    EXPECT_EQ(playlistreading::DecodeAddress(address), slashed);
}


// The program writes the text in pieces: whatever their size, the pieces joined are the text, and
// a refused piece ends the writing with nothing after it.
TEST(PlaylistTextTest, PiecesMakeTheSameTextAndStopAtARefusal) {
    PathStore entries;
    for (int i = 0; i < 40; ++i) {
        entries.Append("Folder " + std::to_string(i) + "\\clip " + std::to_string(i) + ".mp4");
    }
    const std::string whole = PlaylistText("D:\\My Videos\\", entries);
    struct Row {
        size_t pieceBytes;
        int refuseAt;  // the piece, from 1, that the writer refuses; 0: none
    } rows[] = {{1, 0}, {9, 0}, {100, 0}, {4096, 0}, {whole.size(), 0}, {SIZE_MAX, 0}, {1, 1}, {100, 3}, {4096, 1}};
    // The sizes run from far less than one entry to more than the whole text; SIZE_MAX also
    // catches arithmetic on the size that would overflow.
    for (const Row& row : rows) {
        SCOPED_TRACE("piece " + std::to_string(row.pieceBytes) + ", refused " + std::to_string(row.refuseAt));
        std::string joined;
        int pieces = 0;
        // The callback plays the file writer: it counts each piece offered, and returning false
        // refuses it.
        const bool took = EmitPlaylist("D:\\My Videos\\", entries, row.pieceBytes, [&](std::string_view piece) {
            ++pieces;
            EXPECT_FALSE(piece.empty());
            // Counting starts at 1, so a refuseAt of 0 never matches. The refused piece is counted
            // but not joined.
            if (pieces == row.refuseAt) {
                return false;
            }
            // A piece never ends inside an entry.
            EXPECT_EQ(piece.substr(piece.size() - 2), "\r\n");
            joined += piece;
            return true;
        });
        if (row.refuseAt == 0) {
            EXPECT_TRUE(took);
            EXPECT_EQ(joined, whole);
        } else {
            EXPECT_FALSE(took);
            // A higher count would mean writing went on after the refusal: with {100, 3}, two
            // pieces are taken, the third is refused and no fourth may come.
            EXPECT_EQ(pieces, row.refuseAt) << "a piece was offered after the refusal";
            // What was taken before the refusal must be the start of the full text. When the first
            // piece is refused, this is the empty text, which matches.
            EXPECT_EQ(whole.compare(0, joined.size(), joined), 0);
        }
    }
}

// The first name has no number and later ones carry theirs in brackets, up to kPlaylistNames. Each
// name that can be produced must also be recognized.
TEST(PlaylistNameTest, NamesInTurnAndTheirRecognition) {
    EXPECT_EQ(PlaylistFileName(1), "temp.m3u8");
    EXPECT_EQ(PlaylistFileName(2), "temp (2).m3u8");
    EXPECT_EQ(PlaylistFileName(kPlaylistNames), "temp (" + std::to_string(kPlaylistNames) + ").m3u8");
    for (int number = 1; number <= kPlaylistNames; ++number) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(IsPlaylistFileName(PlaylistFileName(number)));
    }
    // Recognition ignores case but otherwise accepts only names that PlaylistFileName can give. So
    // "temp (1).m3u8" is refused, because number 1 is plain "temp.m3u8"; "(02)" is refused for its
    // leading zero and "(101)" for being past the last number. Text before or after the name, as
    // in "temp.m3u8.part", also rules it out.
    struct Row {
        const char* name;
        bool playlist;
    } rows[] = {
        {"TEMP.M3U8", true},
        {"Temp (7).M3u8", true},
        {"temp (1).m3u8", false},
        {"temp (0).m3u8", false},
        {"temp (02).m3u8", false},
        {"temp (101).m3u8", false},
        {"temp (1000).m3u8", false},
        {"temp (-2).m3u8", false},
        {"temp ().m3u8", false},
        {"temp (2)x.m3u8", false},
        {"temp(2).m3u8", false},
        {"temp.m3u8.part", false},
        {"xtemp.m3u8", false},
        {"temp (2).m3u", false},
        {"temp", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsPlaylistFileName(row.name), row.playlist);
    }
}

}  // namespace
