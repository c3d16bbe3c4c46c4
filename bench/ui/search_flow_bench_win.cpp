// Search flow benchmark: real clicks on Search in the running plomak.exe, timed from the click to
// the count on its label, next to a bare FindFirstFileA walk that only counts the same files and
// to ScanFolder + FilterByTerm over the same tree, both in this process, which runs under UTF-8 as
// the program does. The program walks the tree while the dialog waits, so each round runs it
// three ways: (a) the term typed and the click after the dialog has been open twice the bare
// walk's time; (b) the term and the click sent the moment the term box exists; (c) as (a), with a
// file made in one folder just before the click. While the term of (a) and (c) is typed, during
// the walk, each key press is timed up to its character in the term box: (d). All of them run in
// turn, round by round, and the ratios are taken pair by pair. Those runs are first runs: the walks
// kept by earlier runs are forgotten before each. Then second runs, on the walk the run before kept:
// (e) the click the moment the term box exists, the tree unchanged; (g) the term typed key by key
// as the kept walk is read, each key timed, and the click right after it; (f) as (e), after a file
// was made in one folder between the runs. Also the kept walk's file, and the time its write and
// its read take in this process.
// Usage: search_flow_bench <folder> [runs] [baseline plomak.exe]; the term matches nothing, so each
// run ends after the pause without a player. With a baseline (another build's program, an earlier
// commit's say) each round also runs that one in every way, (a) to (g), in turn with this build's,
// and each figure of this build is compared with the baseline's pair by pair.
#include "bench/bench_support_win.h"
#include "base/handle_win.h"
#include "scan/folder_walk_win.h"
#include "scan/kept_walk_win.h"
#include "scan/scan_win.h"
#include "tests/e2e/driver_win.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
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

// The first folder three levels down: a leaf of the benchmark's tree.
std::string FirstLeaf(std::string folder) {
    for (int depth = 0; depth < 3; ++depth) {
        WIN32_FIND_DATAA entry;
        const UniqueFind find(FindFirstFileA((folder + "\\*").c_str(), &entry));
        if (!find) {
            return folder;
        }
        do {
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && entry.cFileName[0] != '.') {
                folder += std::string("\\") + entry.cFileName;
                break;
            }
        } while (FindNextFileA(find.get(), &entry));
    }
    return folder;
}

enum class Click { AfterTheWalk, AtOnce, AfterAChange, AtOnceAfterAChangeBetweenRuns, TypedThenAtOnce };

// Where the program keeps its walks: the same folder for this process and the ones it starts.
std::string KeptFolder() { return e2e::LocalAppData() + "plomak\\"; }
void ForgetKeptWalks() { e2e::RemoveTree(KeptFolder().substr(0, KeptFolder().size() - 1)); }

// The kept walk of the tree, written and read in this process, and its file's size.
struct KeptTimes {
    double writeS = 0;
    double readS = 0;
    unsigned long long bytes = 0;
};
bool KeepAndRead(const std::string& root, const std::string& keptFolder, KeptTimes* times) {
    PathStore list;
    FolderWalk walk(root, list);
    walk.Advance(0);
    KeptWalkOrigin origin;
    if (!KeptOriginOf(root, origin)) {
        return false;
    }
    const double start = BenchNow();
    const KeptWriteResult written = WriteKeptWalk(keptFolder, origin, list, walk.State().folders);
    const double wrote = BenchNow();
    KeptWalkFile file(keptFolder, root);
    while (file.Advance() == KeptWalkFile::Progress::Reading) {
    }
    const double read = BenchNow();
    times->writeS = wrote - start;
    times->readS = read - wrote;
    times->bytes = written.bytes;
    return written.written && file.State() == KeptWalkFile::Progress::Read && file.Entries().size() == list.size();
}

struct FlowTimes {
    double toCount = 0;
    double toExit = 0;
    bool scanningShown = false;
    std::string count;
    std::vector<double> keyMs;  // key press -> character in the term box
};

size_t EditLength(HWND edit) {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
    return length;
}

// Types the term key by key, timing each one until its character is in the edit field.
void TypeTimed(HWND edit, std::vector<double>& keyMs) {
    for (const char c : std::string(kTerm)) {
        const size_t before = EditLength(edit);
        INPUT keys[2] = {e2e::KeyInput(LOBYTE(VkKeyScanA(c)), false), e2e::KeyInput(LOBYTE(VkKeyScanA(c)), true)};
        const double pressed = BenchNow();
        SendInput(2, keys, sizeof(INPUT));
        while (EditLength(edit) == before && BenchNow() - pressed < 5) {
            Sleep(1);
        }
        keyMs.push_back(1000 * (BenchNow() - pressed));
        Sleep(30);
    }
}

// One run of the program (this build's, or the one at exe): start, type, click, watch the count
// label, wait for the end. waitS: for AfterTheWalk and AfterAChange, how long after the term box
// appeared the click comes; changeFolder: where AfterAChange makes its file.
bool RunFlow(const std::string& tree, const std::string& programFolder, const std::string& exe, Click click,
             double waitS, const std::string& changeFolder, FlowTimes* times) {
    const std::string changeFile = changeFolder + "\\bench change.tmp";
    if (click == Click::AtOnceAfterAChangeBetweenRuns && !e2e::WriteFileBytes(changeFile, "x")) {
        std::fprintf(stderr, "no change file\n");
        return false;
    }
    e2e::Program program(programFolder);
    if (!exe.empty() && !CopyFileA(exe.c_str(), program.ExePath().c_str(), FALSE)) {
        return false;
    }
    if (!program.Start("\"" + tree + "\"", programFolder)) {
        std::fprintf(stderr, "no start\n");
        return false;
    }
    HWND dialog = e2e::WaitForMainDialog(program.Pid());
    if (!dialog) {
        std::fprintf(stderr, "no dialog\n");
        return false;
    }
    e2e::BringToFront(dialog);
    const e2e::ControlInfo search = e2e::Control(dialog, 1);
    e2e::MoveMouse(dialog, (search.rect.left + search.rect.right) / 2, (search.rect.top + search.rect.bottom) / 2);
    // Ready: the term box's edit field has the focus, so that keys reach it.
    HWND termBox = nullptr;
    HWND edit = nullptr;
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    for (;;) {
        termBox = GetDlgItem(dialog, 99);
        edit = termBox ? GetWindow(termBox, GW_CHILD) : nullptr;
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (edit && GetGUIThreadInfo(thread, &info) && info.hwndFocus == edit) {
            break;
        }
        if (!program.Running()) {
            DWORD code = 0;
            program.WaitExit(0, &code);
            std::fprintf(stderr, "the program ended before its term box had the focus (exit code %lu)\n", code);
            return false;
        }
        Sleep(1);
    }
    const double ready = BenchNow();
    std::vector<INPUT> inputs;
    if (click == Click::AtOnce || click == Click::AtOnceAfterAChangeBetweenRuns) {
        for (const char c : std::string(kTerm)) {
            inputs.push_back(e2e::KeyInput(LOBYTE(VkKeyScanA(c)), false));
            inputs.push_back(e2e::KeyInput(LOBYTE(VkKeyScanA(c)), true));
        }
    } else if (click == Click::TypedThenAtOnce) {
        TypeTimed(edit, times->keyMs);
    } else {
        TypeTimed(edit, times->keyMs);
        while (BenchNow() - ready < waitS) {
            Sleep(1);
        }
    }
    if (click == Click::AfterAChange && !e2e::WriteFileBytes(changeFile, "x")) {
        std::fprintf(stderr, "no change file\n");
        return false;
    }
    INPUT mouse[2] = {};
    mouse[0].type = mouse[1].type = INPUT_MOUSE;
    mouse[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    mouse[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    inputs.push_back(mouse[0]);
    inputs.push_back(mouse[1]);
    HWND countLabel = GetDlgItem(dialog, 101);
    HWND button = GetDlgItem(dialog, 1);
    const double clicked = BenchNow();
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    char text[64] = {};
    // The texts are kept by the system: reading them needs no answer from the busy program.
    while (GetWindowTextA(countLabel, text, sizeof text) == 0) {
        char caption[32] = {};
        if (GetWindowTextA(button, caption, sizeof caption) > 0 && std::string(caption) == "&Cancel") {
            times->scanningShown = true;
        }
        if (BenchNow() - clicked > 120) {
            std::fprintf(stderr, "no count within 120 s of the click\n");
            return false;
        }
        Sleep(1);
    }
    const double shown = BenchNow();
    const bool ended = program.WaitExit(30000);
    if (!ended) {
        std::fprintf(stderr, "the program did not end within 30 s of the click (count \"%s\")\n", text);
    }
    const double end = BenchNow();
    if (click == Click::AfterAChange || click == Click::AtOnceAfterAChangeBetweenRuns) {
        DeleteFileA(changeFile.c_str());
    }
    times->toCount = shown - clicked;
    times->toExit = end - clicked;
    times->count = text;
    return ended;
}

struct Series {
    std::vector<double> toCount;
    int scanningShown = 0;
    void Add(const FlowTimes& times) {
        toCount.push_back(times.toCount);
        scanningShown += times.scanningShown ? 1 : 0;
    }
};

// Each figure of one build over the rounds.
struct BuildSeries {
    Series afterWalk, atOnce, afterChange, keptAtOnce, keptTyped, keptChanged;
    std::vector<double> keyMs, keptKeyMs;
};

// The clicks of one build in one round.
struct BuildClicks {
    FlowTimes a, b, c, first, e, f, g;
    void AddTo(BuildSeries& series) const {
        series.afterWalk.Add(a);
        series.atOnce.Add(b);
        series.afterChange.Add(c);
        series.keptAtOnce.Add(e);
        series.keptTyped.Add(g);
        series.keptChanged.Add(f);
        series.keptKeyMs.insert(series.keptKeyMs.end(), g.keyMs.begin(), g.keyMs.end());
        series.keyMs.insert(series.keyMs.end(), a.keyMs.begin(), a.keyMs.end());
        series.keyMs.insert(series.keyMs.end(), c.keyMs.begin(), c.keyMs.end());
    }
};

// The runs of one build (exe: this build's when empty) in a round, as items to run in turn with
// the others: first runs on no kept walk, then second runs after a first run kept one.
void AddClickItems(std::vector<std::function<void()>>& items, const std::string& tree, const std::string& folder,
                   const std::string& exe, double waitS, const std::string& leaf, BuildClicks& out, bool& ran) {
    items.push_back([&, folder, exe, waitS] {
        ForgetKeptWalks();
        ran = RunFlow(tree, folder + "a", exe, Click::AfterTheWalk, waitS, leaf, &out.a) && ran;
    });
    items.push_back([&, folder, exe] {
        ForgetKeptWalks();
        ran = RunFlow(tree, folder + "b", exe, Click::AtOnce, 0, leaf, &out.b) && ran;
    });
    items.push_back([&, folder, exe, waitS] {
        ForgetKeptWalks();
        ran = RunFlow(tree, folder + "c", exe, Click::AfterAChange, waitS, leaf, &out.c) && ran;
    });
    // Second runs: the first walks the tree and keeps its walk at its end.
    items.push_back([&, folder, exe, waitS] {
        ForgetKeptWalks();
        ran = RunFlow(tree, folder + "first", exe, Click::AfterTheWalk, waitS, leaf, &out.first) && ran;
        ran = RunFlow(tree, folder + "e", exe, Click::AtOnce, 0, leaf, &out.e) && ran;
        ran = RunFlow(tree, folder + "g", exe, Click::TypedThenAtOnce, 0, leaf, &out.g) && ran;
        ran = RunFlow(tree, folder + "f", exe, Click::AtOnceAfterAChangeBetweenRuns, 0, leaf, &out.f) && ran;
    });
}

void PrintKeys(const char* who, const BuildSeries& series) {
    const auto worst = [](const std::vector<double>& ms) { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); };
    std::printf("%s(d) key press -> character in the term box during the walk: median %.1f ms, worst %.1f ms"
                " (%zu keys)\n",
                who, Median(series.keyMs), worst(series.keyMs), series.keyMs.size());
    std::printf("%s(d) key press -> character while the kept walk is read (g): median %.1f ms, worst %.1f ms"
                " (%zu keys)\n",
                who, Median(series.keptKeyMs), worst(series.keptKeyMs), series.keptKeyMs.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: search_flow_bench <folder> [runs] [baseline plomak.exe]\n");
        return 2;
    }
    const std::string tree = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const std::string baseline = argc > 3 ? argv[3] : "";
    const std::string leaf = FirstLeaf(tree);
    e2e::TempDir temp;
    std::vector<double> bare, scan;
    BuildSeries here, there;
    std::vector<double> writeS, readS, keptBytes;
    const std::string keptHere = temp.Sub("kept here", true) + "\\";
    int files = 0;
    long bareFiles = 0;
    std::string count;
    double waitS = 0;
    for (int run = -1; run < runs; ++run) {  // run -1 warms the caches and is not counted
        double bareS = 0, scanS = 0;
        BuildClicks mine, base;
        KeptTimes kept;
        const std::string folder = temp.Sub("run" + std::to_string(run + 1));
        bool ran = true;
        if (run < 0) {
            // The dialog stays open twice the bare walk's time before the clicks of (a) and (c).
            waitS = 2 * BareWalk(tree + "\\", &bareFiles);
        }
        std::vector<std::function<void()>> items = {
            [&] { bareS = BareWalk(tree + "\\", &bareFiles); },
            [&] {
                double scanOnlyS = 0, matchS = 0;
                ScanAndMatch(tree + "\\", kTerm, &scanOnlyS, &matchS);
                scanS = scanOnlyS + matchS;
                files = ScanCount();
            },
            [&] {
                if (!KeepAndRead(tree + "\\", keptHere, &kept)) {
                    std::fprintf(stderr, "the kept walk in process failed\n");
                    ran = false;
                }
            },
        };
        AddClickItems(items, tree, folder, "", waitS, leaf, mine, ran);
        if (!baseline.empty()) {
            AddClickItems(items, tree, folder + "base", baseline, waitS, leaf, base, ran);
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
        std::fprintf(stderr,
                     "round %d: bare walk %.3f s, ScanFolder + FilterByTerm %.3f s, click -> count (a) %.3f s,"
                     " (b) %.3f s, (c) %.3f s, second run (e) %.3f s, (g) %.3f s, (f) %.3f s; kept walk %llu bytes,"
                     " written in %.3f s, read in %.3f s",
                     run + 1, bareS, scanS, mine.a.toCount, mine.b.toCount, mine.c.toCount, mine.e.toCount,
                     mine.g.toCount, mine.f.toCount, kept.bytes, kept.writeS, kept.readS);
        if (!baseline.empty()) {
            std::fprintf(stderr, "; baseline's (a) %.3f s, (b) %.3f s, (c) %.3f s, (e) %.3f s, (g) %.3f s, (f) %.3f s",
                         base.a.toCount, base.b.toCount, base.c.toCount, base.e.toCount, base.g.toCount,
                         base.f.toCount);
        }
        std::fprintf(stderr, "%s\n", run < 0 ? " (warm-up)" : "");
        if (run >= 0) {
            bare.push_back(bareS);
            scan.push_back(scanS);
            mine.AddTo(here);
            if (!baseline.empty()) {
                base.AddTo(there);
            }
            writeS.push_back(kept.writeS);
            readS.push_back(kept.readS);
            keptBytes.push_back(static_cast<double>(kept.bytes));
            count = mine.b.count;
        }
    }
    std::printf("files %d (bare walk %ld), count shown \"%s\", medians of %d rounds\n", files, bareFiles, count.c_str(),
                runs);
    std::printf("bare FindFirstFileA walk (in process)    %8.3f s\n", Median(bare));
    std::printf("ScanFolder + FilterByTerm (in process)   %8.3f s  = %s x the bare walk, pair by pair\n", Median(scan),
                Spread(PairRatios(scan, bare)).c_str());
    const auto rowsOf = [](const BuildSeries& series) {
        return std::vector<std::pair<const char*, const Series*>>{
            {"(a) click after 2 x the walk's time", &series.afterWalk},
            {"(b) click when the term box is there", &series.atOnce},
            {"(c) click after one folder changed", &series.afterChange},
            {"(e) second run, click at once", &series.keptAtOnce},
            {"(f) second run, one folder changed", &series.keptChanged},
            {"(g) second run, click after typing", &series.keptTyped},
        };
    };
    for (const auto& [name, series] : rowsOf(here)) {
        std::printf("%-40s %8.3f s  = %s x the bare walk; scanning state shown in %d of %d\n", name,
                    Median(series->toCount), Spread(PairRatios(series->toCount, bare)).c_str(), series->scanningShown,
                    runs);
    }
    std::printf("%-40s          = %s x ScanFolder + FilterByTerm\n", "(b)",
                Spread(PairRatios(here.atOnce.toCount, scan)).c_str());
    PrintKeys("", here);
    if (!baseline.empty()) {
        std::printf("the baseline's program, in the same rounds:\n");
        const auto mineRows = rowsOf(here), baseRows = rowsOf(there);
        for (size_t i = 0; i < baseRows.size(); ++i) {
            std::printf("%-40s %8.3f s  = %s x the bare walk; this build / the baseline %s\n", baseRows[i].first,
                        Median(baseRows[i].second->toCount), Spread(PairRatios(baseRows[i].second->toCount, bare)).c_str(),
                        Spread(PairRatios(mineRows[i].second->toCount, baseRows[i].second->toCount)).c_str());
        }
        PrintKeys("the baseline's ", there);
    }
    std::printf("kept walk: %.0f bytes = %.1f bytes per file; written in %.3f s, read in %.3f s (in process)\n",
                Median(keptBytes), files > 0 ? Median(keptBytes) / files : 0.0, Median(writeS), Median(readS));
    return 0;
}
