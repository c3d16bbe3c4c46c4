#include "history/history_win.h"

#include "base/ansi.h"
#include "base/ansi_win.h"
#include "base/file_win.h"
#include "base/system_win.h"
#include "history/cipher_import_win.h"
#include "history/history_files_win.h"

#include <windows.h>
#include <shlobj.h>

#include <optional>
#include <string_view>

std::vector<int> HistorySlots;
std::vector<std::string> HistoryFolders;
std::vector<std::string> HistoryTerms;
int LastSlot = 0;

namespace {

constexpr char kHistoryKey[] = PLOMAK_HISTORY_KEY;
std::string_view HistoryKey() { return {kHistoryKey, sizeof kHistoryKey - 1}; }

// A file that could not be read gives the empty ciphertext, and so no record.
std::string DecryptRecord(const std::optional<std::string>& ciphertext) {
    return CipherDecrypt(ciphertext ? *ciphertext : std::string(), HistoryKey());
}

HistoryTableView Table() { return {HistorySlots, HistoryFolders, HistoryTerms}; }

}  // namespace

std::string LocalAppDataFolder() {
    // Asked for in UTF-16: the ANSI form gives at most 260 bytes, which a profile folder outside
    // ASCII can take up under UTF-8 long before it reaches the system's 260 characters.
    wchar_t buffer[MAX_PATH + 1] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer);
    return TrimSpaces(WideToAnsi(buffer)) + '\\';
}

std::string RoamingFolder() { return RoamingFromLocal(LocalAppDataFolder()); }

std::string ReadHistoryFile(const std::string& path) { return DecryptRecord(ReadHistoryBytes(path)); }

void WriteHistoryFile(const std::string& path, const std::string& record) {
    const std::string ciphertext = CipherEncrypt(record, HistoryKey());
    // Without the cipher there is nothing to store; an empty file would read as no record.
    if (ciphertext.empty()) {
        return;
    }
    CreateFolders(path);
    ReplaceFileContent(path, ciphertext);
}

void LoadHistory() {
    HistorySlots.clear();
    HistoryFolders.clear();
    HistoryTerms.clear();
    LastSlot = 0;
    // Both folders are worked out once for the whole load: nothing in it changes them.
    const std::string currentDirectory = CurrentDirectory();
    const std::string roaming = RoamingFolder();
    BringInOldPlaceFiles(currentDirectory, roaming);
    for (;;) {
        const int n = ++LastSlot;
        const std::string newPath = roaming + HistoryFileName(n);
        // A file that opens is there; only one that does not open needs the question whether it
        // exists (a folder, or a file locked by another program, still counts).
        const std::optional<std::string> ciphertext = ReadHistoryBytes(newPath);
        if (!ciphertext && !FileExists(newPath)) {
            break;
        }
        const std::string record = RecordInAnsiCodePage(DecryptRecord(ciphertext));
        if (!record.empty()) {
            HistoryRecordFields fields = ParseHistoryRecord(record);
            HistorySlots.push_back(n);
            HistoryFolders.push_back(std::move(fields.folder));
            HistoryTerms.push_back(std::move(fields.terms));
        }
    }
    --LastSlot;
}

int FindHistoryEntry(const std::string& folder) { return FindFolder(HistoryFolders, folder); }

void RememberTerm(const std::string& folder, const std::string& term) {
    const std::optional<HistoryWrite> write = PlanRemember(Table(), LastSlot, folder, term);
    if (write) {
        WriteHistoryFile(RoamingFolder() + HistoryFileName(write->slot), write->record);
    }
}

void ForgetTerm(const std::string& folder, const std::string& term) {
    std::optional<HistoryForget> forget = PlanForget(Table(), folder, term);
    if (!forget) {
        return;
    }
    HistoryTerms[static_cast<size_t>(forget->index)] = std::move(forget->terms);
    WriteHistoryFile(RoamingFolder() + HistoryFileName(forget->write.slot), forget->write.record);
}
