// Time from process start to a visible window: plomak.exe on a folder against an empty Win32
// program, alternated run by run so both see the same machine. Prints medians and the difference.
#include "tests/e2e/driver_win.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds from CreateProcess to the first visible top-level window of the process; -1 on failure.
double TimeToWindow(const std::string& commandLine, const std::string& exe) {
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const double start = Now();
    if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return -1;
    }
    HWND window = nullptr;
    while (!(window = e2e::FindTopWindow(info.dwProcessId, nullptr, nullptr)) && Now() - start < 20000) {
        Sleep(0);
    }
    const double elapsed = Now() - start;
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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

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
        const double a = TimeToWindow("\"" + program.ExePath() + "\" " + folder, program.ExePath());
        const double b = TimeToWindow("\"" + empty + "\"", empty);
        if (a >= 0) plomak.push_back(a);
        if (b >= 0) baseline.push_back(b);
    }
    const double p = Median(plomak), e = Median(baseline);
    std::printf("start to visible window, median of %d runs:\n", runs);
    std::printf("  plomak.exe on a folder  %8.1f ms  (min %.1f, max %.1f)\n", p,
                *std::min_element(plomak.begin(), plomak.end()), *std::max_element(plomak.begin(), plomak.end()));
    std::printf("  empty Win32 program     %8.1f ms  (min %.1f, max %.1f)\n", e,
                *std::min_element(baseline.begin(), baseline.end()), *std::max_element(baseline.begin(), baseline.end()));
    std::printf("  plomak adds             %8.1f ms  (ratio %.2f; goal: under 150 ms added)\n", p - e, e > 0 ? p / e : 0);
    return 0;
}
