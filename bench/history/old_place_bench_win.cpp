// What the old place costs the start-up: LoadHistory over many history files with the current
// directory empty (the usual start), next to the same with a backup of every file in the current
// directory (a user who starts plomak where the backups lie), round by round in turn, with the
// ratios taken pair by pair. Runs in the app-data folder wine-run gives it.
//   old_place_bench.exe [FILES] [ROUNDS]
#include "bench/bench_support_win.h"
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Record(int n) {
    char folder[64];
    std::snprintf(folder, sizeof folder, "D:\\Videos\\Folder %04d\\", n);
    return std::string(folder) + "|cat\ndog\nsummer holiday\nbirthday " + std::to_string(n) + "\nconcert";
}

double TimedLoad(const std::string& currentDirectory) {
    SetCurrentDirectoryA(currentDirectory.c_str());
    const double start = BenchNow();
    LoadHistory();
    return BenchNow() - start;
}

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const std::string roaming = RoamingFolder();
    e2e::RemoveTree(roaming.substr(0, roaming.size() - 1));
    e2e::TempDir temp;
    const std::string empty = temp.Sub("empty", true);
    const std::string backups = temp.Sub("backups", true);
    for (int n = 1; n <= files; ++n) {
        WriteHistoryFile(roaming + HistoryFileName(n), Record(n));
        CopyFileA((roaming + HistoryFileName(n)).c_str(), (backups + "\\" + HistoryFileName(n)).c_str(), FALSE);
    }
    TimedLoad(empty);
    if (static_cast<int>(HistorySlots.size()) != files) {
        std::printf("setup failed: %zu of %d files loaded\n", HistorySlots.size(), files);
        return 1;
    }
    TimedLoad(backups);
    std::vector<double> plain;
    std::vector<double> beside;
    for (int i = 0; i < rounds; ++i) {
        plain.push_back(TimedLoad(empty));
        beside.push_back(TimedLoad(backups));
    }
    std::printf("LoadHistory over %d history files, %d rounds, ms\n", files, rounds);
    std::printf("  current directory empty              %8.2f  %s\n", Median(plain) * 1e3, Spread(plain).c_str());
    std::printf("  a backup of each file in it          %8.2f  %s\n", Median(beside) * 1e3, Spread(beside).c_str());
    std::printf("  backup beside / empty, pair by pair  %s\n", Spread(PairRatios(beside, plain)).c_str());
    SetCurrentDirectoryA(temp.Path().c_str());
    e2e::RemoveTree(roaming.substr(0, roaming.size() - 1));
    return 0;
}
