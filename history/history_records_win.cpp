/*
 * Pairs each listed history file with its record, read from disk and decrypted, or copied from an
 * earlier read whose stamp is equal. The files list is the source, and MakeTable derives the three
 * parallel table columns from it. HistoryReadCache decides whether the earlier read may be used at
 * all, by comparing edit counts.
 */
#include "history/history_records_win.h"

#include <windows.h>

#include <algorithm>

std::vector<int> HistoryRecords::Numbers() const {
    std::vector<int> numbers;
    for (const HistoryFileRead& file : files) {
        numbers.push_back(file.stamp.number);
    }
    return numbers;
}

void HistoryRecords::MakeTable() {
    slots.clear();
    folders.clear();
    terms.clear();
    for (const HistoryFileRead& file : files) {
        // Unread and empty files get no row, so a row index is not an index into files: with files
        // 1, 2 (held) and 3, slots becomes 1, 3.
        if (file.read && !file.record.empty()) {
            HistoryRecordFields fields = ParseHistoryRecord(file.record);
            slots.push_back(file.stamp.number);
            folders.push_back(std::move(fields.folder));
            terms.push_back(std::move(fields.terms));
        }
    }
}

void HistoryRecords::NoteWritten(int n, std::string record) {
    // The search needs files in ascending number, and inserting at its result keeps that order: 3
    // goes between 1 and 4.
    auto at = std::lower_bound(files.begin(), files.end(), n,
                               [](const HistoryFileRead& file, int number) { return file.stamp.number < number; });
    if (at == files.end() || at->stamp.number != n) {
        at = files.insert(at, HistoryFileRead());
        at->stamp.number = n;
    }
    at->read = true;
    // The stamp predates this write, so the next read must not match against it.
    at->stampCurrent = false;
    at->record = std::move(record);
    MakeTable();
}

HistoryRecords ReadHistoryRecords(const std::string& roaming, const HistoryRecords* unchanged) {
    HistoryRecords records;
    size_t known = 0;
    for (const HistoryFileStamp& stamp : ListHistoryFiles(roaming)) {
        HistoryFileRead file;
        file.stamp = stamp;
        if (unchanged) {
            // Both lists ascend, so one forward pass pairs them. With 1, 3, 5 known and 3, 4
            // listed, 3 meets 3, then 4 stops at 5, matches nothing and is read.
            while (known < unchanged->files.size() && unchanged->files[known].stamp.number < stamp.number) {
                ++known;
            }
            if (known < unchanged->files.size()) {
                const HistoryFileRead& before = unchanged->files[known];
                if (before.read && before.stampCurrent && before.stamp == stamp) {
                    file = before;
                }
            }
        }
        records.files.push_back(std::move(file));
    }
    // A file another program holds keeps its place, so that the records stay in file order when
    // it is read a moment later.
    const auto readUnread = [&] {
        bool anyHeld = false;
        for (HistoryFileRead& file : records.files) {
            if (file.read) {
                continue;
            }
            bool held = false;
            const std::optional<std::string> bytes = ReadHistoryBytes(roaming + HistoryFileName(file.stamp.number), &held);
            // Only a held file stays unread and is tried again; any other outcome counts as read,
            // even with an empty record.
            file.read = !held;
            file.record = held ? std::string() : RecordFromStored(DecryptedRecord(bytes));
            anyHeld = anyHeld || held;
        }
        return anyHeld;
    };
    bool anyHeld = readUnread();
    // One deadline serves all held files together, and later passes skip those already read.
    const ULONGLONG deadline = GetTickCount64() + kHeldHistoryFileWaitMs;
    while (anyHeld && GetTickCount64() < deadline) {
        Sleep(20);
        anyHeld = readUnread();
    }
    records.MakeTable();
    return records;
}

HistoryRecords HistoryReadCache::Read(const std::string& roaming, std::optional<unsigned long long> editCountNow) const {
    // Two missing counts would compare equal yet prove nothing, so both must be present.
    const bool noEditSince = editCountNow && editCount_ && *editCountNow == *editCount_;
    return ReadHistoryRecords(roaming, noEditSince ? &last_ : nullptr);
}

void HistoryReadCache::Keep(HistoryRecords records, std::optional<unsigned long long> editCount) {
    last_ = std::move(records);
    editCount_ = editCount;
}
