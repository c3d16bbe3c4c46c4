// LoadHistory over many history files next to a bare read of the same files, the remember step
// (under the lock, on the records read again) next to the single write it is made of, and the cost
// of one Encrypt and one Decrypt call. With "startup", the time from the start of two builds'
// plomak.exe to the term box filled from that many history files, in turn run by run.
// Runs in the app-data folder wine-run gives it (or the user's own).
//   history_bench.exe [FILES] [RUNS]
//   history_bench.exe startup PLOMAK_EXE BASELINE_PLOMAK_EXE [FILES] [RUNS]
#include "base/shared_state.h"
#include "bench/bench_support_win.h"
#include "cipher/cipher_import_win.h"
#include "history/history_edit_win.h"
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/history/history_files_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const char kBenchKey[] = "bench key, 22 letters.";

// Median seconds of one call, over the runs, after one run not counted.
double Median(int runs, const std::function<void()>& work) {
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = BenchNow();
        work();
        times.push_back(BenchNow() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string Record(int n) {
    char folder[64];
    std::snprintf(folder, sizeof folder, "D:\\Videos\\Folder %04d\\", n);
    return std::string(folder) + "|cat\ndog\nsummer holiday\nbirthday " + std::to_string(n) + "\nconcert";
}

// What the load cannot do with less: open, size, read and close each file.
size_t BareRead(const std::vector<std::string>& paths) {
    size_t total = 0;
    std::string buffer;
    for (const std::string& path : paths) {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            continue;
        }
        buffer.resize(GetFileSize(file, nullptr));
        DWORD read = 0;
        ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr);
        CloseHandle(file);
        total += read;
    }
    return total;
}

std::vector<std::string> WriteHistory(const std::string& roaming, int files) {
    std::vector<std::string> paths;
    for (int n = 1; n <= files; ++n) {
        paths.push_back(roaming + HistoryFileName(n));
        WriteHistoryFile(paths.back(), Record(n));
    }
    return paths;
}

int Startup(int argc, char** argv) {
    const std::string exes[2] = {argv[2], argv[3]};
    const int files = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1000;
    const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 11;
    const std::string roaming = RoamingFolder();
    e2e::RemoveTree(roaming.substr(0, roaming.size() - 1));
    WriteHistory(roaming, files);
    e2e::TempDir temp;
    const std::string folder = temp.Sub("films", true);
    std::vector<double> times[2];
    for (int run = 0; run <= runs; ++run) {
        for (int b = 0; b < 2; ++b) {
            // The term box is made once the history is loaded and the box filled.
            const double ms = MsToWindow(exes[b], "\"" + exes[b] + "\" \"" + folder + "\"",
                                         [](HWND dialog) { return GetDlgItem(dialog, 99) != nullptr; });
            // The first round warms the system's caches for both and is not counted.
            if (run > 0 && ms >= 0) {
                times[b].push_back(ms);
            }
        }
    }
    e2e::RemoveTree(roaming.substr(0, roaming.size() - 1));
    if (times[0].empty() || times[1].empty()) {
        std::printf("setup failed: no term box came\n");
        return 1;
    }
    std::printf("start to term box filled from %d history files, %d rounds, in turn:\n", files, runs);
    std::printf("  this build  %s ms\n", Spread(times[0]).c_str());
    std::printf("  baseline    %s ms\n", Spread(times[1]).c_str());
    std::printf("  this build / baseline, pair by pair: %s\n", Spread(PairRatios(times[0], times[1])).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::string(argv[1]) == "startup") {
        return Startup(argc, argv);
    }
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const std::string roaming = RoamingFolder();
    e2e::RemoveTree(roaming.substr(0, roaming.size() - 1));

    // The key is derived on the first call; time that once on its own, under another key text.
    double start = BenchNow();
    CipherEncrypt("x", "a key text of its own");
    const double derivation = BenchNow() - start;

    const std::vector<std::string> paths = WriteHistory(roaming, files);
    const std::string firstFile = e2e::ReadFileBytes(paths[0]);
    LoadHistory();
    if (static_cast<int>(HistorySlots.size()) != files) {
        std::printf("setup failed: %zu of %d files loaded\n", HistorySlots.size(), files);
        return 1;
    }

    const double bare = Median(runs, [&] { BareRead(paths); });
    const double load = Median(runs, [] { LoadHistory(); });

    // Remembering a new term for a folder in the middle of the history: the whole step (the lock,
    // every file read again, the write) next to the one write of the record that it comes down to
    // when nothing else changes the files, which is all an edit did when it trusted the table
    // loaded at start. Each call stores a term of its own, so each one writes.
    const int middleNumber = std::max(1, files / 2);
    SearchRoot = ParseHistoryRecord(Record(middleNumber)).folder;
    const std::string middle = paths[static_cast<size_t>(middleNumber - 1)];
    int term = 0;
    const double remember = Median(runs, [&] { RememberTerm(SearchRoot, "new term " + std::to_string(++term)); });
    const std::string record = ReadHistoryFile(middle);
    const double write = Median(runs, [&] { WriteHistoryFile(middle, record + "\nnew term " + std::to_string(++term)); });
    // As many decryptions of records of the same size, on bytes already in memory: what the cipher
    // adds to the reading. (The history key stays inside the history library; a key of the same
    // length does the same work.)
    std::vector<std::string> inMemory;
    for (int n = 1; n <= files; ++n) {
        inMemory.push_back(CipherEncrypt(Record(n), kBenchKey).bytes);
    }
    const double decryptAll = Median(runs, [&] {
        for (const std::string& ciphertext : inMemory) {
            CipherDecrypt(ciphertext, kBenchKey);
        }
    });

    const std::string one = Record(1);
    const int calls = 5000;
    std::string ciphertext;
    const double encrypt = Median(runs, [&] {
        for (int i = 0; i < calls; ++i) {
            ciphertext = CipherEncrypt(one, kBenchKey).bytes;
        }
    }) / calls;
    const double decrypt = Median(runs, [&] {
        for (int i = 0; i < calls; ++i) {
            CipherDecrypt(ciphertext, kBenchKey);
        }
    }) / calls;

    std::printf("history files: %d of %zu bytes each, median of %d runs\n", files, firstFile.size(), runs);
    std::printf("  bare read (open, size, read, close)  %8.2f ms\n", bare * 1e3);
    std::printf("  LoadHistory                          %8.2f ms  %5.2fx bare read\n", load * 1e3, load / bare);
    std::printf("  Decrypt of the same bytes in memory  %8.2f ms  %+5.0f%% of bare read\n", decryptAll * 1e3,
                100.0 * decryptAll / bare);
    std::printf("remembering a term for a folder among them\n");
    std::printf("  RememberTerm (lock, read again, write) %6.2f ms  %5.2fx the write alone\n", remember * 1e3,
                remember / write);
    std::printf("  the write alone (WriteHistoryFile)   %8.2f ms\n", write * 1e3);
    std::printf("cipher calls (%zu-byte record)\n", one.size());
    std::printf("  Encrypt per call                     %8.2f us\n", encrypt * 1e6);
    std::printf("  Decrypt per call                     %8.2f us\n", decrypt * 1e6);
    std::printf("  key derivation, once per key text    %8.2f ms\n", derivation * 1e3);
    e2e::RemoveTree(roaming.substr(0, roaming.size() - 1));
    return 0;
}
