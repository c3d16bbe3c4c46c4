// Times the program's scan and match against a bare recursive FindFirstFileA lister over the same
// tree, in one process and in turn round by round, and prints the memory the scan list takes per
// file. It runs under UTF-8 as the ANSI code page, as plomak.exe does.
//   scan_bench <folder> [term] [runs] [bare|scan]
// With a last argument it does only that one, once, so that two processes (of this build and of
// another) can be timed in turn.
#include "bench/bench_support_win.h"
#include "scan/folder_walk_win.h"
#include "scan/scan_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Committed private memory of the process, summed over its address space (Wine reports no
// private usage through GetProcessMemoryInfo).
SIZE_T PrivateBytes() {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* address = nullptr;
         VirtualQuery(address, &region, sizeof region) == sizeof region && region.RegionSize > 0;
         address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
            total += region.RegionSize;
        }
    }
    return total;
}

double ListSeconds(const std::string& root, bool basic, Listed& listed) {
    const double start = BenchNow();
    BareList(root, basic, listed);
    return BenchNow() - start;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: scan_bench <folder> [term] [runs] [bare|scan]\n");
        return 2;
    }
    const std::string root = std::string(argv[1]) + "\\";
    const std::string term = argc > 2 ? argv[2] : "mp4";
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    if (argc > 4) {
        Listed listed;
        double seconds = 0;
        if (std::strcmp(argv[4], "bare") == 0) {
            seconds = ListSeconds(root, false, listed);
        } else {
            double scanS = 0, matchS = 0;
            ScanAndMatch(root, term, &scanS, &matchS);
            seconds = scanS + matchS;
            listed.files = ScanCount();
        }
        std::printf("%ld files\n%.3f s\n", listed.files, seconds);
        return 0;
    }

    std::vector<double> bare, basic, scan, scanAndMatch;
    Listed listed;
    double matchS = 0;
    double perFileMemory = 0;
    double perFileOverhead = 0;
    for (int run = -1; run < runs; ++run) {  // run -1 warms the caches and is not counted
        Listed a, b;
        double bareS = 0, basicS = 0, scanS = 0;
        SIZE_T before = 0, after = 0;
        const auto scanOnce = [&] {
            before = PrivateBytes();
            ScanAndMatch(root, term, &scanS, &matchS);
            after = PrivateBytes();
        };
        // Every other round the other way round, so that neither side always runs on the caches
        // the other has just warmed.
        if (run % 2 == 0) {
            scanOnce();
            basicS = ListSeconds(root, true, b);
            bareS = ListSeconds(root, false, a);
        } else {
            bareS = ListSeconds(root, false, a);
            basicS = ListSeconds(root, true, b);
            scanOnce();
        }
        if (run < 0) {
            // The first scan's growth is what the process takes from the system; later ones reuse it.
            perFileMemory = static_cast<double>(after - before) / ScanCount();
            perFileOverhead = (static_cast<double>(after - before) - static_cast<double>(ScanList.TextBytes())) / ScanCount();
            listed = a;
            if (a.files != b.files || a.files != ScanCount()) {
                std::printf("listers disagree: %ld %ld %d\n", a.files, b.files, ScanCount());
            }
            continue;
        }
        bare.push_back(bareS);
        basic.push_back(basicS);
        scan.push_back(scanS);
        scanAndMatch.push_back(scanS + matchS);
    }
    const double bareS = Median(bare), basicS = Median(basic), scanS = Median(scan);
    const double bothS = Median(scanAndMatch);
    std::printf("files %ld, medians of %d rounds\n", listed.files, runs);
    std::printf("bare FindFirstFileA lister      %8.3f s  %6.2f us/file\n", bareS, bareS * 1e6 / listed.files);
    std::printf("bare FindFirstFileExA (basic)   %8.3f s  %6.2f us/file\n", basicS, basicS * 1e6 / listed.files);
    std::printf("ScanFolder                      %8.3f s  %6.2f us/file\n", scanS, scanS * 1e6 / listed.files);
    std::printf("ScanFolder + FilterByTerm(\"%s\") %8.3f s  %6.2f us/file, %d matches\n", term.c_str(), bothS,
                bothS * 1e6 / listed.files, MatchCount());
    std::printf("ScanFolder / bare lister, pair by pair:                 %s\n", Spread(PairRatios(scan, bare)).c_str());
    std::printf("ScanFolder + FilterByTerm / bare lister, pair by pair:  %s\n",
                Spread(PairRatios(scanAndMatch, bare)).c_str());
    std::printf("ScanFolder / basic lister, pair by pair:                %s\n", Spread(PairRatios(scan, basic)).c_str());
    std::printf("scan list memory                %8.1f bytes/file (paths %.1f bytes/file + %.1f bytes/file); "
                "held by the list %.1f bytes/file\n",
                perFileMemory, static_cast<double>(ScanList.TextBytes()) / ScanCount(), perFileOverhead,
                static_cast<double>(ScanList.HeldBytes()) / ScanCount());
    // What the scan's pump costs when no message waits: one call every 200 files.
    const int pumps = static_cast<int>(listed.files / 200);
    const double p0 = BenchNow();
    for (int i = 0; i < pumps; ++i) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    }
    std::printf("%d empty PeekMessageW calls    %8.3f s\n", pumps, BenchNow() - p0);
    std::printf("seconds_per_file %.9f\n", bothS / listed.files);
    return 0;
}
