// Times the program's scan and match against a bare recursive FindFirstFileA lister over the same
// tree, in one process, and prints the memory the scan list takes per file.
//   scan_bench <folder> [term] [runs] [bare|scan]
// With a last argument it does only that one, once, so that two processes can be timed in turn.
#include "base/shared_state.h"
#include "scan/scan_win.h"
#include "ui/search_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Listed {
    long files = 0;
    long long nameBytes = 0;
};

bool IsDot(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

void BareList(const std::string& folder, bool basic, Listed& out) {
    WIN32_FIND_DATAA entry;
    const std::string pattern = folder + "*";
    HANDLE find = basic ? FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH)
                        : FindFirstFileA(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!IsDot(entry.cFileName)) {
                BareList(folder + entry.cFileName + "\\", basic, out);
            }
        } else {
            ++out.files;
            out.nameBytes += static_cast<long long>(std::strlen(entry.cFileName));
        }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: scan_bench <folder> [term] [runs]\n");
        return 2;
    }
    const std::string root = std::string(argv[1]) + "\\";
    const std::string term = argc > 2 ? argv[2] : "mp4";
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    if (argc > 4) {
        Listed listed;
        if (std::strcmp(argv[4], "bare") == 0) {
            BareList(root, false, listed);
        } else {
            SearchRoot = root;
            ScanFolder(SearchRoot, PumpDuringScan);
            ScanList.TrimTo(ScanList.size());
            FilterByTerm(term);
            listed.files = ScanCount();
        }
        std::printf("%ld files\n", listed.files);
        return 0;
    }

    std::vector<double> bare, basic, scan, match;
    Listed listed;
    double perFileMemory = 0;
    double perFileOverhead = 0;
    for (int run = -1; run < runs; ++run) {  // run -1 warms the caches and is not counted
        Listed a, b;
        LARGE_INTEGER t0 = Now();
        BareList(root, false, a);
        LARGE_INTEGER t1 = Now();
        BareList(root, true, b);
        LARGE_INTEGER t2 = Now();

        SearchRoot = root;
        ScanList.Clear();
        MatchList.Clear();
        StopRequested = false;
        const SIZE_T before = PrivateBytes();
        LARGE_INTEGER t3 = Now();
        ScanFolder(SearchRoot, PumpDuringScan);
        ScanList.TrimTo(ScanList.size());
        LARGE_INTEGER t4 = Now();
        const SIZE_T after = PrivateBytes();
        FilterByTerm(term);
        LARGE_INTEGER t5 = Now();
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
        bare.push_back(Seconds(t0, t1));
        basic.push_back(Seconds(t1, t2));
        scan.push_back(Seconds(t3, t4));
        match.push_back(Seconds(t4, t5));
    }
    const double bareS = Median(bare), basicS = Median(basic), scanS = Median(scan), matchS = Median(match);
    std::printf("files %ld, medians of %d runs\n", listed.files, runs);
    std::printf("bare FindFirstFileA lister      %8.3f s  %6.2f us/file\n", bareS, bareS * 1e6 / listed.files);
    std::printf("bare FindFirstFileExA (basic)   %8.3f s  %6.2f us/file\n", basicS, basicS * 1e6 / listed.files);
    std::printf("ScanFolder                      %8.3f s  %6.2f us/file\n", scanS, scanS * 1e6 / listed.files);
    std::printf("FilterByTerm(\"%s\")            %8.3f s  %6.2f us/file, %d matches\n", term.c_str(), matchS,
                matchS * 1e6 / listed.files, MatchCount());
    std::printf("ScanFolder + FilterByTerm       %8.3f s  = %.3f x the FindFirstFileA lister, %.3f x the basic lister\n",
                scanS + matchS, (scanS + matchS) / bareS, (scanS + matchS) / basicS);
    std::printf("FilterByTerm / ScanFolder       %8.1f %%\n", 100.0 * matchS / scanS);
    std::printf("scan list memory                %8.1f bytes/file (paths %.1f bytes/file + %.1f bytes/file); "
                "held by the list %.1f bytes/file\n",
                perFileMemory, static_cast<double>(ScanList.TextBytes()) / ScanCount(), perFileOverhead,
                static_cast<double>(ScanList.HeldBytes()) / ScanCount());
    // What the scan's pump costs when no message waits: one call every 200 files.
    const int pumps = static_cast<int>(listed.files / 200);
    LARGE_INTEGER p0 = Now();
    for (int i = 0; i < pumps; ++i) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    }
    LARGE_INTEGER p1 = Now();
    std::printf("%d empty PeekMessageA calls    %8.3f s\n", pumps, Seconds(p0, p1));
    std::printf("seconds_per_file %.9f\n", (scanS + matchS) / listed.files);
    return 0;
}
