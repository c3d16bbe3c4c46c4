// Time from process start to a visible window: plomak.exe on a folder against an empty Win32
// program, alternated run by run so both see the same machine. Prints medians and the difference.
#include "bench/bench_support_win.h"
#include "tests/e2e/driver_win.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    e2e::TempDir temp;
    e2e::Program program(temp.Sub("bin"));
    const std::string folder = temp.Sub("films", true);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string empty = self;
    empty = empty.substr(0, empty.find_last_of('\\')) + "\\empty_window.exe";

    std::vector<double> plomak, baseline;
    for (int i = 0; i < runs; ++i) {
        const double a = MsToWindow(program.ExePath(), "\"" + program.ExePath() + "\" " + folder);
        const double b = MsToWindow(empty, "\"" + empty + "\"");
        if (a >= 0) plomak.push_back(a);
        if (b >= 0) baseline.push_back(b);
    }
    const double p = Median(plomak), e = Median(baseline);
    std::printf("start to visible window, median of %d runs:\n", runs);
    std::printf("  plomak.exe on a folder  %8.1f ms  (min %.1f, max %.1f)\n", p,
                *std::min_element(plomak.begin(), plomak.end()), *std::max_element(plomak.begin(), plomak.end()));
    std::printf("  empty Win32 program     %8.1f ms  (min %.1f, max %.1f)\n", e,
                *std::min_element(baseline.begin(), baseline.end()), *std::max_element(baseline.begin(), baseline.end()));
    std::printf("  plomak adds             %8.1f ms  (ratio %.2f; goal: under 50 ms added)\n", p - e, e > 0 ? p / e : 0);
    return 0;
}
