#include "bench/bench_support_win.h"

#include "base/handle_win.h"
#include "base/shared_state.h"
#include "base/system_win.h"
#include "scan/folder_walk_win.h"
#include "scan/scan_win.h"
#include "ui/scanning_state_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

bool IsDot(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// The first visible top-level window of the thread, asked in as few requests as can be: every
// request of this poll waits in the one server that the measured program waits in too.
HWND VisibleWindowOfThread(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM lParam) WINAPI -> BOOL {
            if (!IsWindowVisible(window)) {
                return TRUE;
            }
            *reinterpret_cast<HWND*>(lParam) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

void BareList(const std::string& folder, bool basic, Listed& out) {
    WIN32_FIND_DATAA entry;
    const std::string pattern = folder + "*";
    const UniqueFind find(basic ? FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                                   nullptr, FIND_FIRST_EX_LARGE_FETCH)
                                : FindFirstFileA(pattern.c_str(), &entry));
    if (!find) {
        return;
    }
    // The opening call has already filled entry, so the body runs before the first FindNextFileA.
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Following "." would list the same folder again without end, and ".." would climb out
            // of it.
            if (!IsDot(entry.cFileName)) {
                BareList(folder + entry.cFileName + "\\", basic, out);
            }
        } else {
            ++out.files;
            out.nameBytes += static_cast<long long>(std::strlen(entry.cFileName));
        }
    } while (FindNextFileA(find.get(), &entry));
}

double BenchNow() { return SecondsNow(); }

double MsToWindow(const std::string& exe, const std::string& commandLine, const std::function<bool(HWND)>& ready) {
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const double start = BenchNow();
    if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return -1;
    }
    HWND window = nullptr;
    // Each look is a request or two to the server, once a millisecond: a tighter look at every
    // window of the desktop made each start some 15 ms slower, plomak's and the empty program's alike.
    while (BenchNow() - start < 20) {
        window = VisibleWindowOfThread(info.dwThreadId);
        if (window && (!ready || ready(window))) {
            break;
        }
        window = nullptr;
        Sleep(1);
    }
    const double elapsed = (BenchNow() - start) * 1e3;
    if (window) {
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(info.hProcess, 1);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return window ? elapsed : -1;
}

void ScanAndMatch(const std::string& root, const std::string& term, double* scanS, double* matchS) {
    SearchRoot = root;
    MatchList.Clear();
    StopRequested = false;
    const double t0 = BenchNow();
    ScanFolder(SearchRoot, ScanList, PumpDuringScan);
    // Trimming falls before t1 and so counts as scan time.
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
    // values is a copy, so sorting leaves the caller's rounds in order for PairRatios.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

namespace {

template <typename Combine>
std::vector<double> PairByPair(const std::vector<double>& a, const std::vector<double>& b, Combine combine) {
    std::vector<double> pairs;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        pairs.push_back(combine(a[i], b[i]));
    }
    return pairs;
}

}  // namespace

std::vector<double> PairRatios(const std::vector<double>& a, const std::vector<double>& b) {
    return PairByPair(a, b, [](double x, double y) { return x / y; });
}

std::vector<double> PairDifferences(const std::vector<double>& a, const std::vector<double>& b) {
    return PairByPair(a, b, [](double x, double y) { return x - y; });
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
