#pragma once
// The history files of the roaming folder as they were read at one moment, the table made of them,
// and what this process read last, which spares an edit the files that did not change.
// Uses no process-wide variable.
#include "history/history.h"
#include "history/history_files_win.h"

#include <optional>
#include <string>
#include <vector>

// What one history file held when it was read.
struct HistoryFileRead {
    HistoryFileStamp stamp;
    // False while another program held it: not read.
    bool read = false;
    // False when the file changed after the stamp was taken (this process wrote it since).
    bool stampCurrent = true;
    std::string record;
};

// The history files of the roaming folder as they were read at one moment, and the table of them:
// one entry per file with a record, in ascending file number.
struct HistoryRecords {
    std::vector<HistoryFileRead> files;
    std::vector<int> slots;
    std::vector<std::string> folders;
    std::vector<std::string> terms;

    HistoryTableView View() const { return {slots, folders, terms}; }
    // The numbers of every file, read or not.
    std::vector<int> Numbers() const;
    // Makes the table anew from the files.
    void MakeTable();
    // What the files hold after this process wrote the record into file n.
    void NoteWritten(int n, std::string record);
};

// Reads the history files of the roaming folder, those of unchanged stamps from `unchanged` when
// given. A file held by another program without sharing is read again for a moment; one still held
// keeps its place unread.
HistoryRecords ReadHistoryRecords(const std::string& roaming, const HistoryRecords* unchanged);

// What one process read last and the count of edits the lock file held then (nothing when it
// could not tell): a file whose stamp has not changed since, while no plomak edited under the lock,
// holds what it held then and is not read again.
class HistoryReadCache {
public:
    // The files as they are, read anew only where they changed since the last read, when the lock
    // file's count of edits now (held under the lock) is the count of then; else every one.
    HistoryRecords Read(const std::string& roaming, std::optional<unsigned long long> editCountNow) const;
    // Keeps the records as the last read, with the count of edits they were read at.
    void Keep(HistoryRecords records, std::optional<unsigned long long> editCount);

private:
    HistoryRecords last_;
    std::optional<unsigned long long> editCount_;
};
