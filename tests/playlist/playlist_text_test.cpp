#include "playlist/playlist_text.h"

#include "base/ansi.h"
#include "tests/playlist/playlist_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

TEST(PlaylistTextTest, LinesComeInPairsInEntryOrder) {
    std::vector<std::string> entries;
    for (int i = 0; i < 50; ++i) {
        entries.push_back("F" + std::to_string(49 - i) + "\\n.mp4");
    }
    const std::string text = Playlist("C:\\R\\", entries);
    std::string tail;
    const std::vector<std::string> lines = playlistreading::CrlfLines(text, &tail);
    EXPECT_EQ(tail, "") << "text after the last line end";
    ASSERT_EQ(lines.size(), 1 + 2 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(lines[1 + 2 * i], "#EXTINF:-1,C:\\R\\" + entries[i]);
        EXPECT_EQ(lines[2 + 2 * i], "file:///C:/R/F" + std::to_string(49 - i) + "/n.mp4");
    }
}

bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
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
    const size_t titleStart = text.find("#EXTINF:-1,") + 11;
    const std::string title = text.substr(titleStart, text.find("\r\n", titleStart) - titleStart);
    const size_t addressStart = text.find("file:///");
    const std::string address = text.substr(addressStart, text.size() - 2 - addressStart);
    for (char c : address) {
        ASSERT_TRUE(c > 0x20 && c < 0x7F && c != '#' && c != '[' && c != ']' && c != ' ') << "raw byte in address: " << c;
    }
    const std::string expected = AnsiToUtf8("C:\\Root dir\\Sub #1\\" + name);
    EXPECT_TRUE(IsUtf8(title));
    EXPECT_EQ(title, expected);
    std::string slashed = expected;
    for (char& c : slashed) {
        c = c == '\\' ? '/' : c;
    }
    EXPECT_EQ(playlistreading::DecodeAddress(address), slashed);
}

}  // namespace
