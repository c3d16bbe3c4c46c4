#pragma once
// What the benchmarks share: the clock and the figures taken over rounds; for the scan and the
// search flow, their yardstick, a bare recursive FindFirstFileA walk that only counts the files and
// their name bytes with nothing of the program's own around it, and the scan as the program runs it.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct Listed {
    long files = 0;
    long long nameBytes = 0;
};

// folder ends in a backslash. basic: FindFirstFileExA with the basic level and large fetches.
void BareList(const std::string& folder, bool basic, Listed& out);

// Seconds of the performance counter.
double BenchNow();

// Milliseconds from CreateProcess of the command line to a visible top-level window of the
// process's first thread that is ready (any such window when ready is empty); -1 when none comes
// within 20 s. The window is closed and the process waited for (ended after 10 s) afterwards.
double MsToWindow(const std::string& exe, const std::string& commandLine,
                  const std::function<bool(HWND)>& ready = {});

// One ScanFolder and FilterByTerm of SearchRoot = root as the program runs them (its pump called
// every 200 files); the two times in *scanS and *matchS.
void ScanAndMatch(const std::string& root, const std::string& term, double* scanS, double* matchS);

// The middle value (of an even count, the upper of the two middle ones); 0 for none.
double Median(std::vector<double> values);

// Round by round, a[i] / b[i]: the machine's speed drifts, so the rounds are compared pair by pair.
std::vector<double> PairRatios(const std::vector<double>& a, const std::vector<double>& b);
// Round by round, a[i] - b[i].
std::vector<double> PairDifferences(const std::vector<double>& a, const std::vector<double>& b);

// "median M (lowest L, highest H)" of the values.
std::string Spread(const std::vector<double>& values);
