// Time from process start to a visible window: plomak.exe on a folder against an empty Win32
// program, alternated run by run so both see the same machine; with the folder of another build's
// plomak.exe as the second argument, that one too in the same rounds. Prints medians, what each
// plomak adds over the empty program, and this build ÷ the other pair by pair.
#include "bench/bench_support_win.h"
#include "tests/e2e/driver_win.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void PrintRow(const char* name, const std::vector<double>& ms) {
    std::printf("  %-28s %8.1f ms  (min %.1f, max %.1f)\n", name, Median(ms), *std::min_element(ms.begin(), ms.end()),
                *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    e2e::TempDir temp;
    e2e::Program program(temp.Sub("bin"));
    std::unique_ptr<e2e::Program> other;
    if (argc > 2) {
        other = std::make_unique<e2e::Program>(temp.Sub("other bin"), argv[2]);
    }
    const std::string folder = temp.Sub("films", true);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string empty = self;
    empty = empty.substr(0, empty.find_last_of('\\')) + "\\empty_window.exe";

    // A round counts only when every program of it showed its window.
    std::vector<double> plomak, baseline, earlier;
    for (int i = 0; i < runs; ++i) {
        const double a = MsToWindow(program.ExePath(), "\"" + program.ExePath() + "\" " + folder);
        const double b = MsToWindow(empty, "\"" + empty + "\"");
        const double c = other ? MsToWindow(other->ExePath(), "\"" + other->ExePath() + "\" " + folder) : 0;
        if (a >= 0 && b >= 0 && c >= 0) {
            plomak.push_back(a);
            baseline.push_back(b);
            earlier.push_back(c);
        }
    }
    if (plomak.empty()) {
        std::printf("no round showed every window\n");
        return 1;
    }
    std::printf("start to visible window, median of %zu rounds:\n", plomak.size());
    PrintRow("plomak.exe on a folder", plomak);
    if (other) {
        PrintRow("the other build's plomak.exe", earlier);
    }
    PrintRow("empty Win32 program", baseline);
    const double p = Median(plomak), e = Median(baseline);
    std::printf("  plomak adds                  %8.1f ms  (ratio %.2f; pair by pair %s; goal: at most 30 ms added)\n",
                p - e, e > 0 ? p / e : 0, Spread(PairDifferences(plomak, baseline)).c_str());
    if (other) {
        std::printf("  the other build adds         %8.1f ms  (pair by pair %s)\n", Median(earlier) - e,
                    Spread(PairDifferences(earlier, baseline)).c_str());
        std::printf("  this build / the other       pair by pair %s\n", Spread(PairRatios(plomak, earlier)).c_str());
    }
    return 0;
}
