// LoadHistory over many history files next to a bare read of the same files, and the cost of one
// Encrypt and one Decrypt call. Runs in the app-data folder wine-run gives it (or the user's own).
//   history_bench.exe [FILES] [RUNS]
#include "bench/bench_support_win.h"
#include "history/cipher_import_win.h"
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

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const std::string roaming = RoamingFolder();
    e2e::RemoveTree(roaming.substr(0, roaming.size() - 1));

    // The key is derived on the first call; time that once on its own, under another key text.
    double start = BenchNow();
    CipherEncrypt("x", "a key text of its own");
    const double derivation = BenchNow() - start;

    std::vector<std::string> paths;
    std::vector<std::string> ciphertexts;
    for (int n = 1; n <= files; ++n) {
        paths.push_back(roaming + HistoryFileName(n));
        WriteHistoryFile(paths.back(), Record(n));
        ciphertexts.push_back(e2e::ReadFileBytes(paths.back()));
    }
    LoadHistory();
    if (static_cast<int>(HistorySlots.size()) != files) {
        std::printf("setup failed: %zu of %d files loaded\n", HistorySlots.size(), files);
        return 1;
    }

    const double bare = Median(runs, [&] { BareRead(paths); });
    const double load = Median(runs, [] { LoadHistory(); });
    // As many decryptions of records of the same size, on bytes already in memory: what the cipher
    // adds to the reading. (The history key stays inside the history library; a key of the same
    // length does the same work.)
    std::vector<std::string> inMemory;
    for (int n = 1; n <= files; ++n) {
        inMemory.push_back(CipherEncrypt(Record(n), kBenchKey));
    }
    const double decryptAll = Median(runs, [&] {
        for (const std::string& ciphertext : inMemory) {
            CipherDecrypt(ciphertext, kBenchKey);
        }
    });

    const std::string record = Record(1);
    const int calls = 5000;
    std::string ciphertext;
    const double encrypt = Median(runs, [&] {
        for (int i = 0; i < calls; ++i) {
            ciphertext = CipherEncrypt(record, kBenchKey);
        }
    }) / calls;
    const double decrypt = Median(runs, [&] {
        for (int i = 0; i < calls; ++i) {
            CipherDecrypt(ciphertext, kBenchKey);
        }
    }) / calls;

    std::printf("history files: %d of %zu bytes each, median of %d runs\n", files, ciphertexts[0].size(), runs);
    std::printf("  bare read (open, size, read, close)  %8.2f ms\n", bare * 1e3);
    std::printf("  LoadHistory                          %8.2f ms  %5.2fx bare read\n", load * 1e3, load / bare);
    std::printf("  Decrypt of the same bytes in memory  %8.2f ms  %+5.0f%% of bare read\n", decryptAll * 1e3,
                100.0 * decryptAll / bare);
    std::printf("cipher calls (%zu-byte record)\n", record.size());
    std::printf("  Encrypt per call                     %8.2f us\n", encrypt * 1e6);
    std::printf("  Decrypt per call                     %8.2f us\n", decrypt * 1e6);
    std::printf("  key derivation, once per key text    %8.2f ms\n", derivation * 1e3);
    e2e::RemoveTree(roaming.substr(0, roaming.size() - 1));
    return 0;
}
