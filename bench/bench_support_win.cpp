#include "bench/bench_support_win.h"

#include "base/shared_state.h"
#include "scan/scan_win.h"
#include "ui/search_flow_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

bool IsDot(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

}  // namespace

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

double BenchNow() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / frequency;
}

void ScanAndMatch(const std::string& root, const std::string& term, double* scanS, double* matchS) {
    SearchRoot = root;
    ScanList.Clear();
    MatchList.Clear();
    StopRequested = false;
    const double t0 = BenchNow();
    ScanFolder(SearchRoot, PumpDuringScan);
    ScanList.TrimTo(ScanList.size());
    const double t1 = BenchNow();
    FilterByTerm(term);
    *scanS = t1 - t0;
    *matchS = BenchNow() - t1;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<double> PairRatios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        ratios.push_back(a[i] / b[i]);
    }
    return ratios;
}

std::string Spread(const std::vector<double>& values) {
    if (values.empty()) {
        return "no rounds";
    }
    char text[96];
    std::snprintf(text, sizeof text, "median %.3f (lowest %.3f, highest %.3f)", Median(values),
                  *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
    return text;
}
