// Search flow benchmark: the time from a real click on Search in the running plomak.exe to the
// count on its label, and to the end of the process after the 650 ms pause, next to ScanFolder +
// FilterByTerm over the same tree in this process (the scan benchmark's figure), run in turn.
// Usage: search_flow_bench <folder> [runs]; the term matches nothing, so each run ends after the
// pause without a player.
#include "base/shared_state.h"
#include "scan/scan_win.h"
#include "tests/e2e/driver_win.h"
#include "ui/search_win.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kTerm[] = "no such name";
constexpr double kPauseS = 0.650;

LARGE_INTEGER Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    return static_cast<double>(to.QuadPart - from.QuadPart) / frequency;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double ScanAndMatch(const std::string& root, int* files) {
    SearchRoot = root;
    ScanList.Clear();
    MatchList.Clear();
    StopRequested = false;
    const LARGE_INTEGER start = Now();
    ScanFolder(SearchRoot, PumpDuringScan);
    ScanList.TrimTo(ScanList.size());
    FilterByTerm(kTerm);
    const LARGE_INTEGER end = Now();
    *files = ScanCount();
    return Seconds(start, end);
}

struct FlowTimes {
    double toCancel = 0;
    double toCount = 0;
    double toExit = 0;
    std::string count;
};

// One run of the program: start, type, click, watch the count label, wait for the end.
bool RunFlow(const std::string& tree, const std::string& programFolder, FlowTimes* times) {
    e2e::Program program(programFolder);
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
    const LARGE_INTEGER clicked = Now();
    SendInput(2, click, sizeof(INPUT));
    HWND button = GetDlgItem(dialog, 1);
    char text[64] = {};
    // The texts are kept by the system: reading them needs no answer from the busy program.
    LARGE_INTEGER scanning{};
    while (GetWindowTextA(countLabel, text, sizeof text) == 0) {
        char caption[32] = {};
        if (!scanning.QuadPart && GetWindowTextA(button, caption, sizeof caption) > 0 &&
            std::string(caption) == "&Cancel") {
            scanning = Now();
        }
        if (Seconds(clicked, Now()) > 120) {
            return false;
        }
        Sleep(1);
    }
    const LARGE_INTEGER shown = Now();
    if (!program.WaitExit(30000)) {
        return false;
    }
    const LARGE_INTEGER ended = Now();
    times->toCancel = scanning.QuadPart ? Seconds(clicked, scanning) : 0;
    times->toCount = Seconds(clicked, shown);
    times->toExit = Seconds(clicked, ended);
    times->count = text;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: search_flow_bench <folder> [runs]\n");
        return 2;
    }
    const std::string tree = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    e2e::TempDir temp;
    std::vector<double> scan, toCancel, toCount, toExit;
    int files = 0;
    std::string count;
    for (int run = -1; run < runs; ++run) {  // run -1 warms the caches and is not counted
        const double scanS = ScanAndMatch(tree + "\\", &files);
        FlowTimes flow;
        if (!RunFlow(tree, temp.Sub("run" + std::to_string(run + 1)), &flow)) {
            std::fprintf(stderr, "run %d of the program failed\n", run);
            return 1;
        }
        if (run >= 0) {
            scan.push_back(scanS);
            toCancel.push_back(flow.toCancel);
            toCount.push_back(flow.toCount);
            toExit.push_back(flow.toExit);
            count = flow.count;
        }
    }
    const double scanS = Median(scan), countS = Median(toCount), exitS = Median(toExit);
    // Runs drift with the machine's load; the ratio is taken pair by pair, then its median.
    std::vector<double> countRatio;
    for (size_t i = 0; i < scan.size(); ++i) {
        countRatio.push_back(toCount[i] / scan[i]);
    }
    std::printf("files %d, count shown \"%s\", medians of %d runs\n", files, count.c_str(), runs);
    std::printf("ScanFolder + FilterByTerm (in process)   %8.3f s\n", scanS);
    std::printf("Search click -> caption \"&Cancel\"       %8.3f s\n", Median(toCancel));
    std::printf("Search click -> count shown              %8.3f s  = %.3f x the scan (median of the pairs' ratios;"
                " lowest %.3f, highest %.3f)\n",
                countS, Median(countRatio), *std::min_element(countRatio.begin(), countRatio.end()),
                *std::max_element(countRatio.begin(), countRatio.end()));
    std::printf("Search click -> process ended            %8.3f s  = %.3f x (scan + %.3f s pause)\n", exitS,
                exitS / (scanS + kPauseS), kPauseS);
    std::printf("flow beyond scan and pause, to the end   %8.3f s  = %5.1f %% of the scan\n", exitS - kPauseS - scanS,
                100.0 * (exitS - kPauseS - scanS) / scanS);
    return 0;
}
