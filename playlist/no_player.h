#pragma once
// What the user is told when no player could be started for the playlist: what to install, or
// where to put the launcher. Uses no process-wide variable.

constexpr char kNoPlayerText[] =
    "No player could be started, so nothing is played.\n\n"
    "Install a media player that plays .m3u8 playlists and make it the program that opens them, "
    "or put vlcrun.exe in the folder plomak is started in (its current directory).";
