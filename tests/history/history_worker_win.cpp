// A plomak's history edits in a process of their own, for the tests that run several at once or
// kill one in the middle of a write. The same history library as the program; the dialog around
// it would only add its pauses. Names of the folders and terms come from the test.
//   history_worker.exe race READY GO OWN_FOLDER OWN_TERM SHARED_FOLDER SHARED_TERM FORGOTTEN_TERM
//       releases the semaphore READY, waits for the event GO, loads the history, remembers its own
//       term for its own folder and one for the shared folder, and forgets one of the shared folder.
//   history_worker.exe loop READY LOG FIRST
//       loads the history, releases READY, then remembers term after term (numbered from FIRST)
//       until it is killed, for a few folders in turn and now and then a new one, appending
//       "folder|term" to LOG once each is stored.
#include "base/shared_state.h"
#include "history/history_edit_win.h"
#include "history/history_win.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

void Release(const char* semaphore) {
    HANDLE ready = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, semaphore);
    ReleaseSemaphore(ready, 1, nullptr);
    CloseHandle(ready);
}

int Race(char** argv) {
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
    Release(argv[2]);
    WaitForSingleObject(go, 30000);
    CloseHandle(go);
    LoadHistory();
    SearchRoot = argv[4];
    RememberTerm(SearchRoot, argv[5]);
    SearchRoot = argv[6];
    RememberTerm(SearchRoot, argv[7]);
    ForgetTerm(SearchRoot, argv[8]);
    return 0;
}

int Loop(char** argv) {
    LoadHistory();
    HANDLE log = CreateFileA(argv[3], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) {
        return 2;
    }
    Release(argv[2]);
    for (long i = std::atol(argv[4]);; ++i) {
        // Mostly rewrites of a few records, every seventh a folder of its own (a new file).
        SearchRoot = i % 7 == 0 ? "N:\\New " + std::to_string(i) + "\\" : "K:\\Folder " + std::to_string(i % 4) + "\\";
        const std::string term = "term " + std::to_string(i);
        RememberTerm(SearchRoot, term);
        const std::string line = SearchRoot + "|" + term + "\n";
        DWORD written = 0;
        WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "race" && argc == 9) {
        return Race(argv);
    }
    if (mode == "loop" && argc == 5) {
        return Loop(argv);
    }
    return 1;
}
