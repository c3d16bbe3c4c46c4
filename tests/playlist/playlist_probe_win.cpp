// Runs one search the way the program does, from wherever this program is copied:
//   playlist_probe <folder> <term> [launch]
// scans the folder, matches the term, writes the playlist beside this program and, with "launch",
// hands it to the player. Prints the playlist path and the counts.
#include "base/path.h"
#include "base/shared_state.h"
#include "playlist/playlist_win.h"
#include "scan/folder_walk_win.h"
#include "scan/scan_win.h"
#include "ui/scanning_state_win.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: playlist_probe <folder> <term> [launch]\n");
        return 2;
    }
    SearchRoot = FolderWithOneSeparator(argv[1]);
    ScanFolder(SearchRoot, ScanList, PumpDuringScan);
    ScanList.TrimTo(ScanList.size());
    FilterByTerm(argv[2]);
    Playlist playlist;
    if (MatchCount() > 0) {
        playlist = WritePlaylist(SearchRoot, MatchList);
        if (argc > 3 && std::strcmp(argv[3], "launch") == 0) {
            if (!LaunchPlayer(playlist)) {
                std::fprintf(stderr, "no player could be started\n");
            }
        }
    }
    std::printf("%s\n%d / %d\n", (playlist ? playlist.path : PlaylistPath()).c_str(), MatchCount(), ScanCount());
    return 0;
}
