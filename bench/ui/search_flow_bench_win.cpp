// Search flow benchmark: the time from a real click on Search in the running plomak.exe to the
// count on its label, and to the end of the process after the 650 ms pause, next to a bare
// FindFirstFileA walk that only counts the same files and to ScanFolder + FilterByTerm over the
// same tree, both in this process, which runs under UTF-8 as the program does. The three run in
// turn, round by round, and the ratios are taken pair by pair.
// Usage: search_flow_bench <folder> [runs] [baseline plomak.exe]; the term matches nothing, so each
// run ends after the pause without a player. With a baseline (another build's program, an earlier
// commit's say) each round also runs that one the same way, the two in turn.
#include "bench/bench_support_win.h"
#include "scan/scan_win.h"
#include "tests/e2e/driver_win.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char kTerm[] = "no such name";
constexpr double kPauseS = 0.650;

double BareWalk(const std::string& root, long* files) {
    Listed listed;
    const double start = BenchNow();
    BareList(root, false, listed);
    const double end = BenchNow();
    *files = listed.files;
    return end - start;
}

struct FlowTimes {
    double toCancel = 0;
    double toCount = 0;
    double toExit = 0;
    std::string count;
};

// One run of the program (this build's, or the one at exe): start, type, click, watch the count
// label, wait for the end.
bool RunFlow(const std::string& tree, const std::string& programFolder, const std::string& exe, FlowTimes* times) {
    e2e::Program program(programFolder);
    if (!exe.empty() && !CopyFileA(exe.c_str(), program.ExePath().c_str(), FALSE)) {
        return false;
    }
    if (!program.Start("\"" + tree + "\"", programFolder)) {
        return false;
    }
    HWND dialog = e2e::WaitForMainDialog(program.Pid());
    if (!dialog || !e2e::WaitUntil([&] { return GetDlgItem(dialog, 99) != nullptr; }, 15000)) {
        return false;
    }
    e2e::BringToFront(dialog);
    e2e::TypeText(kTerm);
    const e2e::ControlInfo search = e2e::Control(dialog, 1);
    e2e::MoveMouse(dialog, (search.rect.left + search.rect.right) / 2, (search.rect.top + search.rect.bottom) / 2);
    HWND countLabel = GetDlgItem(dialog, 101);
    INPUT click[2] = {};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    const double clicked = BenchNow();
    SendInput(2, click, sizeof(INPUT));
    HWND button = GetDlgItem(dialog, 1);
    char text[64] = {};
    // The texts are kept by the system: reading them needs no answer from the busy program.
    double scanning = 0;
    while (GetWindowTextA(countLabel, text, sizeof text) == 0) {
        char caption[32] = {};
        if (!scanning && GetWindowTextA(button, caption, sizeof caption) > 0 && std::string(caption) == "&Cancel") {
            scanning = BenchNow();
        }
        if (BenchNow() - clicked > 120) {
            return false;
        }
        Sleep(1);
    }
    const double shown = BenchNow();
    if (!program.WaitExit(30000)) {
        return false;
    }
    const double ended = BenchNow();
    times->toCancel = scanning ? scanning - clicked : 0;
    times->toCount = shown - clicked;
    times->toExit = ended - clicked;
    times->count = text;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: search_flow_bench <folder> [runs] [baseline plomak.exe]\n");
        return 2;
    }
    const std::string tree = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string baseline = argc > 3 ? argv[3] : "";
    e2e::TempDir temp;
    std::vector<double> bare, scan, toCancel, toCount, toExit, baseToCount;
    int files = 0;
    long bareFiles = 0;
    std::string count;
    for (int run = -1; run < runs; ++run) {  // run -1 warms the caches and is not counted
        double bareS = 0, scanS = 0;
        FlowTimes flow, baseFlow;
        const std::string folder = temp.Sub("run" + std::to_string(run + 1));
        bool ran = true;
        std::vector<std::function<void()>> items = {
            [&] { bareS = BareWalk(tree + "\\", &bareFiles); },
            [&] {
                double scanOnlyS = 0, matchS = 0;
                ScanAndMatch(tree + "\\", kTerm, &scanOnlyS, &matchS);
                scanS = scanOnlyS + matchS;
                files = ScanCount();
            },
            [&] { ran = RunFlow(tree, folder, "", &flow) && ran; },
        };
        if (!baseline.empty()) {
            items.push_back([&] { ran = RunFlow(tree, folder + "b", baseline, &baseFlow) && ran; });
        }
        // Each round starts with the next item, so that none always runs first, on the caches the
        // system has had longest to drop, or always after the same one.
        for (size_t i = 0; i < items.size(); ++i) {
            items[(static_cast<size_t>(run + 1) + i) % items.size()]();
        }
        if (!ran) {
            std::fprintf(stderr, "run %d of the program failed\n", run);
            return 1;
        }
        std::fprintf(stderr, "round %d: bare walk %.3f s, ScanFolder + FilterByTerm %.3f s, click -> count %.3f s",
                     run + 1, bareS, scanS, flow.toCount);
        if (!baseline.empty()) {
            std::fprintf(stderr, ", baseline's %.3f s", baseFlow.toCount);
        }
        std::fprintf(stderr, "%s\n", run < 0 ? " (warm-up)" : "");
        if (run >= 0) {
            bare.push_back(bareS);
            scan.push_back(scanS);
            toCancel.push_back(flow.toCancel);
            toCount.push_back(flow.toCount);
            toExit.push_back(flow.toExit);
            baseToCount.push_back(baseFlow.toCount);
            count = flow.count;
        }
    }
    const double bareS = Median(bare), scanS = Median(scan), exitS = Median(toExit);
    std::printf("files %d (bare walk %ld), count shown \"%s\", medians of %d rounds\n", files, bareFiles, count.c_str(),
                runs);
    std::printf("bare FindFirstFileA walk (in process)    %8.3f s\n", bareS);
    std::printf("ScanFolder + FilterByTerm (in process)   %8.3f s  = %s x the bare walk, pair by pair\n", scanS,
                Spread(PairRatios(scan, bare)).c_str());
    std::printf("Search click -> caption \"&Cancel\"       %8.3f s\n", Median(toCancel));
    std::printf("Search click -> count shown              %8.3f s  = %s x the bare walk, pair by pair\n",
                Median(toCount), Spread(PairRatios(toCount, bare)).c_str());
    std::printf("                                                    = %s x ScanFolder + FilterByTerm\n",
                Spread(PairRatios(toCount, scan)).c_str());
    if (!baseline.empty()) {
        std::printf("baseline: Search click -> count shown    %8.3f s  = %s x the bare walk, pair by pair\n",
                    Median(baseToCount), Spread(PairRatios(baseToCount, bare)).c_str());
        std::printf("this build's click -> count / the baseline's:     %s\n",
                    Spread(PairRatios(toCount, baseToCount)).c_str());
    }
    std::printf("Search click -> process ended            %8.3f s  = %.3f x (scan + %.3f s pause)\n", exitS,
                exitS / (scanS + kPauseS), kPauseS);
    std::printf("flow beyond scan and pause, to the end   %8.3f s  = %5.1f %% of the scan\n", exitS - kPauseS - scanS,
                100.0 * (exitS - kPauseS - scanS) / scanS);
    return 0;
}
