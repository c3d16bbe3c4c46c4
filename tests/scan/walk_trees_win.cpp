/*
 * Builds real directory trees on disk for a walk to be run over, and turns the walk's result into
 * plain strings to compare. The Make functions append relative names straight to root, so root
 * must already end in a backslash. Missing parent folders come into being with each file, which is
 * why just the empty folders are made explicitly.
 */
#include "tests/scan/walk_trees_win.h"

#include "base/ansi_win.h"
#include "base/handle_win.h"
#include "tests/scan/test_files_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

namespace walktrees {

using namespace testfiles;

void MakeNested(const std::string& root) {
    for (const char* file : {"zeta.mp4", "Mike\\clip.avi", "Mike\\Deep\\one.mp3", "Mike\\Deep\\two.mp3",
                             "Mike\\after.txt", "10.wav", "2.wav", "alpha\\clip.avi", "_x", "bravo\\.hidden",
                             "dotted.dir\\README", "a\\b\\c\\d\\e\\f\\deep.mkv", "a\\b\\side.mkv", "a\\top.mkv"}) {
        MakeFile(root + file);
    }
    MakeFolder(root + "only folders\\a\\b\\c");
    MakeFolder(root + "empty");
    MakeFolder(root + "Mike\\Empty inside");
    // The names run from 0.mp3 to 449.mp3 without padding, so their order as text is not their
    // order as numbers: 10.mp3 sorts before 2.mp3.
    for (int i = 0; i < 450; ++i) {
        MakeFile(root + "many\\" + std::to_string(i) + ".mp3");
    }
    MakeFile(root + "many\\inner\\last.mp3");
}

void MakeLinks(const std::string& root) {
    MakeFile(root + "top.mp4");
    MakeFile(root + "sub\\inner.mp4");
    MakeFile(root + "sub\\deeper\\x.mp4");
    MakeUnixLink(root + "sub\\up", "..");
    MakeUnixLink(root + "sub\\self", ".");
    // A link's text is resolved from the folder that holds the link: from sub\deeper, ../.. leads
    // to root, as .. does from sub.
    MakeUnixLink(root + "sub\\deeper\\loop", "../..");
    MakeUnixLink(root + "side", "sub");
    // The link side must be made before this one, since a link's target has to exist. Followed
    // through, it goes from sub to side and so back to sub.
    MakeUnixLink(root + "sub\\loop a", "../side");
    MakeUnixLink(root + "to file.mp4", "top.mp4");
}

void MakeNames(const std::string& root) {
    for (const char* name : {
             "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3",                                  // Песня.mp3
             "\xE6\x97\xA5\xE6\x9C\xAC\\\xE6\xAD\x8C.flac",                                    // 日本\歌.flac
             "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\\\xD0\xA0\xD0\xBE\xD0\xBA.mp3",  // Привет\Рок.mp3
             "Caf\xC3\xA9\\cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e.mkv",                           // Café\crème brûlée.mkv
             "\xCE\x9C\xCE\xBF\xCF\x85\xCF\x83\xCE\xB9\xCE\xBA\xCE\xAE \xF0\x9F\x8E\xB5.ogg",  // Μουσική 🎵.ogg
             "plain\\file.mp3"}) {
        // The root is converted from ANSI, while the name stays UTF-8, so the code page cannot
        // spoil the name.
        MakeNamedFile(AnsiToWide(root), name);
    }
}


void MakeLongPaths(const std::string& root) {
    for (size_t patternLength : {258u, 259u, 260u}) {
        const std::string tag = std::to_string(patternLength);
        // The folder with its backslash is patternLength - 1 characters long, so adding * gives
        // exactly patternLength. With a root of 20 and a length of 258, 233 letters are added: 20
        // + 3 + 233 + 1 = 257, and * makes 258. The subtraction is unsigned, so root must be short
        // enough for it not to wrap.
        const std::string folder = root + tag + std::string(patternLength - root.size() - tag.size() - 2, 'p') + "\\";
        MakeFile(folder + "a.mp4");
    }
    // Here the file name is long, not the folder: the file adds 206 characters to root, the
    // pattern n\* just three.
    MakeFile(root + "n\\" + std::string(200, 'n') + ".mp4");
}

void MakeChangeTree(const std::string& root) {
    for (const char* file : {"top.mp4", "a\\one.mp4", "a\\b\\two.mp4", "a\\b\\c\\three.mp4", "a\\b\\c\\four.mp4",
                             "a\\later.mp4", "d\\five.mp4", "d\\e\\six.mp4", "g\\seven.mp4", "z.mp4"}) {
        MakeFile(root + file);
    }
    MakeFolder(root + "empty");
}

std::vector<std::string> Entries(const PathStore& list) {
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) {
        out.emplace_back(list[i]);
    }
    return out;
}

}  // namespace walktrees
