// The checks of the kill runs of the bringing-in: sets up a history in the old place (a current
// directory on another volume) and the roaming folder, and after each kill of plomak tells whether
// the files are still whole. Driven by bring_in_kills.sh.
//   bring_in_kill_check prepare OLD STATE FILES   makes the history
//   bring_in_kill_check probe OLD                  fails when OLD lies on the roaming folder's volume
//   bring_in_kill_check check OLD STATE FILES      after a kill: nothing lost, nothing half written
//   bring_in_kill_check final OLD STATE FILES      starts plomak once to its term box, then checks
//                                                  that everything came in and no temporary is left
// Exit code 0 when all holds; what does not hold is printed.
#include "history/history.h"
#include "history/history_files_win.h"
#include "history/history_win.h"
#include "history/old_place.h"
#include "tests/e2e/driver_win.h"
#include "tests/history/history_files_win.h"
#include "ui/main_dialog_win.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Other programs' files in both folders, some named much like plomak's own.
const char* const kOthers[] = {"plomak.001.tmp", "plomak.001.in-0000000g.tmp", "plo1A2B.tmp", "notes.txt",
                               "plomak.01"};

// Numbers absent from the old place lie between the ones present, and one lies past 999.
std::vector<int> OldNumbers(int files) {
    std::vector<int> numbers;
    for (int i = 1; i < files; ++i) {
        numbers.push_back(i + i / 4);
    }
    numbers.push_back(1000);
    return numbers;
}
// In the roaming folder only, in gaps of the old place's numbers.
const int kRoamingOnly[] = {4, 9};
// Half written in the roaming folder (a copy killed by an earlier program), intact in the old place.
const int kHalfWritten[] = {3, 8};
// In both places, the roaming one newer: the old one stays where it is.
constexpr int kNewerInRoaming = 5;

std::string Record(int n) {
    std::string record = "Z:\\kill\\folder " + std::to_string(n) + "\\|";
    // About 150 KB, more than one piece of a copy: a file copied under its own name is then seen
    // part written for a while.
    for (int k = 0; k < 10000; ++k) {
        record += (k ? "\n" : "") + std::string("term ") + std::to_string(n) + "-" + std::to_string(k);
    }
    return record;
}
std::string OlderRecord(int n) { return "Z:\\kill\\folder " + std::to_string(n) + "\\|older"; }

bool Contains(const int (&numbers)[2], int n) { return numbers[0] == n || numbers[1] == n; }

std::string OthersText(const std::string& where, const char* name) { return where + " " + name; }

class Checker {
public:
    Checker(std::string old, std::string state) : old_(std::move(old)), state_(std::move(state)) {}

    void Fail(const std::string& what) {
        std::printf("FAIL: %s\n", what.c_str());
        ++failures_;
    }
    int Failures() const { return failures_; }

    std::string Old(int n) const { return old_ + "\\" + HistoryFileName(n); }
    std::string Roaming(int n) const { return roaming_ + HistoryFileName(n); }
    std::string Half(int n) const { return state_ + "\\half." + std::to_string(n); }

    void Prepare(int files) {
        e2e::RemoveTree(roaming_.substr(0, roaming_.size() - 1));
        e2e::RemoveTree(old_);
        e2e::RemoveTree(state_);
        e2e::MakeFolders(old_);
        e2e::MakeFolders(state_);
        int i = 0;
        for (const int n : OldNumbers(files)) {
            WriteHistoryFile(Old(n), n == kNewerInRoaming ? OlderRecord(n) : Record(n));
            // A backup restored from a read-only medium.
            if (++i % 3 == 0) {
                SetFileAttributesA(Old(n).c_str(), FILE_ATTRIBUTE_READONLY);
            }
        }
        for (const int n : kRoamingOnly) {
            WriteHistoryFile(Roaming(n), Record(n));
        }
        WriteHistoryFile(Roaming(kNewerInRoaming), Record(kNewerInRoaming));
        for (const int n : kHalfWritten) {
            WriteHistoryFile(Roaming(n), Record(n));
            std::string half = e2e::ReadFileBytes(Roaming(n));
            half.resize(half.size() / 2);
            e2e::WriteFileBytes(Roaming(n), half);
            e2e::WriteFileBytes(Half(n), half);
        }
        for (const char* name : kOthers) {
            e2e::WriteFileBytes(roaming_ + name, OthersText("roaming", name));
            e2e::WriteFileBytes(old_ + "\\" + name, OthersText("old", name));
        }
    }

    // What holds after any kill. With complete, also what holds after a start that was not killed.
    void Check(int files, bool complete) {
        const std::vector<int> oldNumbers = OldNumbers(files);
        std::set<int> expected(oldNumbers.begin(), oldNumbers.end());
        expected.insert(std::begin(kRoamingOnly), std::end(kRoamingOnly));
        int broughtIn = 0;
        int originalsLeft = 0;
        for (const int n : oldNumbers) {
            const std::string record = n == kNewerInRoaming ? OlderRecord(n) : Record(n);
            const bool inRoaming = e2e::PathExists(Roaming(n));
            const std::string roamingRecord = inRoaming ? ReadHistoryFile(Roaming(n)) : std::string();
            const bool oldThere = e2e::PathExists(Old(n));
            if (oldThere && ReadHistoryFile(Old(n)) != record) {
                Fail("the old place's " + HistoryFileName(n) + " changed");
            }
            if (n == kNewerInRoaming) {
                if (roamingRecord != Record(n) || !oldThere) {
                    Fail("the newer roaming " + HistoryFileName(n) + " or its older original was touched");
                }
                continue;
            }
            const bool whole = roamingRecord == record;
            if (inRoaming && !whole && !(Contains(kHalfWritten, n) && e2e::ReadFileBytes(Roaming(n)) == e2e::ReadFileBytes(Half(n)))) {
                Fail("roaming " + HistoryFileName(n) + " holds neither its record nor what it held before");
            }
            if (!whole && !oldThere) {
                Fail("the record of " + HistoryFileName(n) + " is lost");
            }
            if (whole && (GetFileAttributesA(Roaming(n).c_str()) & FILE_ATTRIBUTE_READONLY)) {
                Fail("roaming " + HistoryFileName(n) + " is read-only");
            }
            if (complete && !whole) {
                Fail(HistoryFileName(n) + " was not brought in");
            }
            broughtIn += whole;
            originalsLeft += oldThere;
        }
        for (const int n : kRoamingOnly) {
            if (ReadHistoryFile(Roaming(n)) != Record(n)) {
                Fail("the roaming-only " + HistoryFileName(n) + " changed");
            }
        }
        for (const int n : HistoryFileNumbers(roaming_)) {
            if (!expected.count(n)) {
                Fail("roaming holds " + HistoryFileName(n) + ", which no one made");
            }
        }
        int temporaries = 0;
        for (const std::string& name : history_test::Listing(roaming_.substr(0, roaming_.size() - 1))) {
            if (BringInTemporaryNumber(name)) {
                ++temporaries;
            }
        }
        if (complete && temporaries) {
            Fail(std::to_string(temporaries) + " temporaries of plomak's left in the roaming folder");
        }
        for (const char* name : kOthers) {
            if (e2e::ReadFileBytes(roaming_ + name) != OthersText("roaming", name) ||
                e2e::ReadFileBytes(old_ + "\\" + name) != OthersText("old", name)) {
                Fail(std::string("another program's ") + name + " was touched");
            }
        }
        std::printf("brought in %d of %d, originals left %d, temporaries %d\n", broughtIn,
                    static_cast<int>(oldNumbers.size()) - 1, originalsLeft, temporaries);
    }

    // The next start: plomak in the old place, up to its loaded history (the term box comes after it).
    bool StartOnce(const std::string& program) {
        e2e::Program plomak(program, e2e::Program::AsFound{});
        if (!plomak.Start("\"" + old_ + "\"", old_)) {
            Fail("plomak does not start");
            return false;
        }
        HWND dialog = e2e::WaitForMainDialog(plomak.Pid(), 30000);
        if (!dialog || !e2e::WaitUntil([&] { return GetDlgItem(dialog, IdTermBox) != nullptr; }, 30000)) {
            Fail("plomak shows no term box");
            return false;
        }
        return true;
    }

private:
    std::string old_;
    std::string state_;
    std::string roaming_ = RoamingFolder();
    int failures_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: bring_in_kill_check prepare|probe|check|final OLD [STATE FILES]\n");
        return 2;
    }
    const std::string mode = argv[1];
    Checker checker(argv[2], argc > 3 ? argv[3] : "");
    const int files = argc > 4 ? std::atoi(argv[4]) : 0;
    if (mode == "probe") {
        // Without MOVEFILE_COPY_ALLOWED a move to another volume fails.
        const std::string probe = std::string(argv[2]) + "\\probe";
        const std::string target = RoamingFolder() + "probe";
        e2e::MakeFolders(RoamingFolder());
        e2e::WriteFileBytes(probe, "probe");
        const bool moved = MoveFileExA(probe.c_str(), target.c_str(), 0);
        const DWORD error = GetLastError();
        DeleteFileA(probe.c_str());
        DeleteFileA(target.c_str());
        std::printf(moved ? "moved within one volume\n" : "another volume (error %lu)\n", error);
        return moved || error != ERROR_NOT_SAME_DEVICE ? 1 : 0;
    }
    if (mode == "prepare") {
        checker.Prepare(files);
    } else if (mode == "check") {
        checker.Check(files, false);
    } else if (mode == "final") {
        if (checker.StartOnce(e2e::BuiltProgramFolder())) {
            checker.Check(files, true);
        }
    } else {
        std::printf("unknown mode %s\n", mode.c_str());
        return 2;
    }
    return checker.Failures() ? 1 : 0;
}
