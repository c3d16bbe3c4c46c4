#include "history/history.h"

#include "base/ansi.h"
#include "base/path.h"
#include "base/utf8.h"

#include <algorithm>
#include <cstdio>

HistoryRecordFields ParseHistoryRecord(std::string_view record) {
    const size_t bar = record.find(RecordFieldSeparator);
    if (bar == std::string_view::npos) {
        return {std::string(record), {}};
    }
    std::string_view rest = record.substr(bar + 1);
    // Without a second bar, find gives npos and substr keeps the whole rest: "C:\a\|x|y" gives the
    // terms "x", and "C:\a\|x" gives them too.
    rest = rest.substr(0, rest.find(RecordFieldSeparator));
    return {std::string(record.substr(0, bar)), std::string(rest)};
}

namespace {

bool IsMarked(std::string_view stored) { return stored.substr(0, kUtf8RecordMarker.size()) == kUtf8RecordMarker; }

}  // namespace

StoredRecordText StoredRecordTextOf(std::string_view stored, LegacyValidity validInLegacy) {
    if (IsMarked(stored)) {
        return StoredRecordText::Utf8;
    }
    return validInLegacy(stored) ? StoredRecordText::Legacy : StoredRecordText::Utf8;
}

std::string StoredRecord(std::string_view record) {
    if (IsAscii(record)) {
        return std::string(record);
    }
    return std::string(kUtf8RecordMarker).append(AnsiToUtf8(record));
}

std::string RecordFromStored(std::string_view stored) {
    if (IsMarked(stored)) {
        return Utf8ToAnsi(stored.substr(kUtf8RecordMarker.size()));
    }
    // Under a legacy code page (a Windows that ignores the manifest) the process speaks the code
    // page the record was written in; ASCII is the same text in every code page.
    if (!AnsiIsUtf8() || IsAscii(stored)) {
        return std::string(stored);
    }
    if (StoredRecordTextOf(stored, IsValidLegacy) == StoredRecordText::Legacy) {
        return LegacyToUtf8(stored);
    }
    return std::string(stored);
}

std::string FormatHistoryRecord(std::string_view folder, std::string_view terms) {
    std::string record;
    record.reserve(folder.size() + 1 + terms.size());
    record.append(folder);
    // The bar is written even when there are no terms, so a folder whose last term was forgotten
    // reads back as the same folder with an empty list.
    record += RecordFieldSeparator;
    record.append(terms);
    return record;
}

std::string HistoryFileName(int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return std::string(kHistoryFilePrefix) + digits;
}

namespace {

// Lower-cased text with a separator at both ends, so that a plain substring search hits whole
// entries only: "\ncat\n" is not found in "\nconcat\n", though "cat" is in "concat".
std::string Wrapped(std::string_view text) {
    std::string wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped += TermSeparator;
    wrapped.append(text);
    wrapped += TermSeparator;
    AnsiLowerInPlace(wrapped);
    return wrapped;
}

}  // namespace

std::optional<int> HistoryFileNumber(std::string_view name) {
    constexpr std::string_view prefix = kHistoryFilePrefix;
    // Nine digits at most: every such number fits an int.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9) {
        return std::nullopt;
    }
    if (!SameIgnoringAsciiCase(name.substr(0, prefix.size()), prefix)) {
        return std::nullopt;
    }
    int number = 0;
    for (const char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    // "plomak.01" or "plomak.0042" is not a name the program gives any number.
    if (number == 0 || HistoryFileName(number) != std::string(prefix).append(name.substr(prefix.size()))) {
        return std::nullopt;
    }
    return number;
}

std::string HistoryTemporaryName(unsigned unique) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", unique);
    return std::string(kHistoryTemporaryPrefix).append(digits).append(kHistoryTemporarySuffix);
}

bool IsHistoryTemporaryName(std::string_view name) {
    constexpr std::string_view prefix = kHistoryTemporaryPrefix;
    constexpr std::string_view suffix = kHistoryTemporarySuffix;
    constexpr size_t digits = 8;
    if (name.size() != prefix.size() + digits + suffix.size()) {
        return false;
    }
    return SameIgnoringAsciiCase(name.substr(0, prefix.size()), prefix) &&
           SameIgnoringAsciiCase(name.substr(prefix.size() + digits), suffix) &&
           name.substr(prefix.size(), digits).find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

// Jumps to the first number not below the start, then walks the unbroken run from there: {1, 2, 4}
// gives 3, and from 4 it gives 5. A duplicate would end the walk early and return a number that is
// taken, hence the need for ascending, distinct input.
int FirstFreeNumber(const std::vector<int>& numbers, int from) {
    int n = std::max(from, 1);
    for (auto at = std::lower_bound(numbers.begin(), numbers.end(), n); at != numbers.end() && *at == n; ++at) {
        ++n;
    }
    return n;
}

// One folder given with either separator is one record.
bool FolderMatches(std::string_view a, std::string_view b) { return SamePathIgnoringAsciiCase(a, b); }

int FindFolder(const std::vector<std::string>& folders, std::string_view folder) {
    for (size_t i = 0; i < folders.size(); ++i) {
        if (FolderMatches(folders[i], folder)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool IsAbsoluteFolder(std::string_view folder) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (folder.size() >= 2 && separator(folder[0]) && separator(folder[1])) {
        return true;
    }
    const char drive = AsciiLower(folder.empty() ? '\0' : folder[0]);
    // A drive without a separator, as in "C:a", does not count: Windows resolves it against the
    // current directory of that drive.
    return folder.size() >= 3 && drive >= 'a' && drive <= 'z' && folder[1] == ':' && separator(folder[2]);
}

std::vector<int> FindFolderRecords(const std::vector<std::string>& folders, std::string_view folder,
                                   FolderFormOf formOf) {
    std::vector<int> records;
    const std::string form = formOf(folder);
    for (size_t i = 0; i < folders.size(); ++i) {
        // The form of a table folder is only asked for when the plain spellings differ.
        if (FolderMatches(folders[i], folder) || FolderMatches(formOf(folders[i]), form)) {
            records.push_back(static_cast<int>(i));
        }
    }
    return records;
}

// Entries are compared regardless of letter case and the earlier spelling stays: "a\nb" followed
// by "B\nc" gives "a\nb\nc".
std::string MergedTerms(const std::vector<std::string>& terms, const std::vector<int>& records) {
    if (records.empty()) {
        return {};
    }
    std::string merged = terms[static_cast<size_t>(records.front())];
    for (size_t r = 1; r < records.size(); ++r) {
        for (const std::string& entry : SplitTerms(terms[static_cast<size_t>(records[r])])) {
            if (std::optional<std::string> more = TermsWithRemembered(merged, entry)) {
                merged = std::move(*more);
            }
        }
    }
    return merged;
}

std::vector<std::string> SplitTerms(std::string_view terms) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t end = terms.find(TermSeparator, start);
        // The piece behind the last separator is added even when it is empty, so "a\n" gives "a"
        // and an empty entry.
        items.emplace_back(terms.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return items;
        }
        start = end + 1;
    }
}

bool TermInList(std::string_view terms, std::string_view term) {
    return Wrapped(terms).find(Wrapped(term)) != std::string::npos;
}

// A bar in a term would end the terms field when the record is parsed, so "a|b" would come back as
// "a"; a line feed would split the term into two entries.
bool IsStorableTerm(std::string_view term) {
    return !term.empty() && term.find(RecordFieldSeparator) == std::string_view::npos &&
           term.find(TermSeparator) == std::string_view::npos;
}

std::optional<std::string> TermsWithRemembered(std::string_view terms, std::string_view term) {
    if (TermInList(terms, term)) {
        return std::nullopt;
    }
    std::string list(terms);
    // An empty list takes the term alone; a separator in front of it would leave an empty first
    // entry.
    if (!list.empty()) {
        list += TermSeparator;
    }
    list.append(term);
    return list;
}

// Finds the term in a lower-cased, wrapped copy and cuts the matching stretch out of the original
// list. For "Cat\nDog\nEel" and "dog", the match starts at 4 and ends at 8, which are separators 1
// and 2; what stays is "Cat" from before the cut and "\nEel" from after it.
std::optional<std::string> TermsWithoutForgotten(std::string_view terms, std::string_view term) {
    // The wrapped list is lower-cased entry by entry, noting where each separator stands in the
    // list itself: under UTF-8 a lower case may be longer or shorter than its letter, so a place in
    // the lower-cased text is not the same place in the list.
    std::string wrapped(1, TermSeparator);
    std::vector<size_t> loweredSeparators{0};
    std::vector<size_t> separators{0};
    for (const std::string& entry : SplitTerms(terms)) {
        wrapped += AnsiLower(entry);
        loweredSeparators.push_back(wrapped.size());
        separators.push_back(separators.back() + entry.size() + 1);
        wrapped += TermSeparator;
    }
    const std::string wrappedTerm = Wrapped(term);
    const size_t at = wrapped.find(wrappedTerm);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // The match runs from the separator in front of the first entry it covers to the separator
    // behind the last; separator k stands at separators[k] in the wrapped list, one ahead of the list.
    const size_t first = static_cast<size_t>(
        std::lower_bound(loweredSeparators.begin(), loweredSeparators.end(), at) - loweredSeparators.begin());
    const size_t last = static_cast<size_t>(
        std::lower_bound(loweredSeparators.begin(), loweredSeparators.end(), at + wrappedTerm.size() - 1) -
        loweredSeparators.begin());
    // The separator in front of the entry goes with it (none for the first entry, whose following
    // separator goes instead).
    std::string list;
    if (first == 0) {
        const size_t from = separators[last];
        // When the match reaches the end of the list, the separator position is one past its size,
        // where substr would throw; the result is then the empty list.
        if (from < terms.size()) {
            list.assign(terms.substr(from));
        }
    } else {
        list.assign(terms.substr(0, separators[first] - 1));
        list.append(terms.substr(separators[last] - 1));
    }
    return list;
}

std::optional<HistoryWrite> PlanRemember(const HistoryTableView& table, const std::vector<int>& records, int newSlot,
                                         std::string_view folder, std::string_view term) {
    if (!IsStorableTerm(term)) {
        return std::nullopt;
    }
    if (records.empty()) {
        return HistoryWrite{-1, newSlot, FormatHistoryRecord(folder, term)};
    }
    // Every record of the folder is searched before the first is chosen for the write, otherwise a
    // term held by a later record would be stored twice.
    for (const int k : records) {
        if (TermInList(table.terms[static_cast<size_t>(k)], term)) {
            return std::nullopt;
        }
    }
    const size_t k = static_cast<size_t>(records.front());
    // Never nothing here, as the loop above has already found the term missing from this record;
    // the list can be dereferenced unchecked.
    std::optional<std::string> list = TermsWithRemembered(table.terms[k], term);
    // The record keeps the folder spelling it already has, not the one passed in.
    return HistoryWrite{records.front(), table.slots[k], FormatHistoryRecord(table.folders[k], *list)};
}

// Each record that holds the term gets its own write, because the term would still be in the
// folder's merged list if one record kept it.
std::vector<HistoryForget> PlanForget(const HistoryTableView& table, const std::vector<int>& records,
                                      std::string_view term) {
    std::vector<HistoryForget> forgets;
    for (const int k : records) {
        const size_t at = static_cast<size_t>(k);
        std::optional<std::string> list = TermsWithoutForgotten(table.terms[at], term);
        if (!list) {
            continue;
        }
        HistoryForget forget;
        forget.index = k;
        // The record is formatted before the list is moved into the result below, which leaves the
        // list without a dependable value.
        forget.write = {k, table.slots[at], FormatHistoryRecord(table.folders[at], *list)};
        forget.terms = std::move(*list);
        forgets.push_back(std::move(forget));
    }
    return forgets;
}

std::string RoamingFromLocal(std::string_view localFolder) {
    static constexpr std::string_view kLocal = "\\local\\";
    static constexpr std::string_view kRoaming = "\\roaming\\";
    const std::string lower = AnsiLower(localFolder);
    std::string roaming;
    size_t from = 0;
    // The search resumes behind the closing backslash of a match, so "\local\local\" becomes
    // "\roaming\local\". A final "\local" with no backslash after it stays as it is.
    for (size_t at; (at = lower.find(kLocal, from)) != std::string::npos; from = at + kLocal.size()) {
        roaming.append(lower, from, at - from);
        roaming.append(kRoaming);
    }
    roaming.append(lower, from, std::string::npos);
    return roaming;
}

std::string BackupOutcomeText(int failed, int total) {
    if (failed <= 0) {
        return "Backup done.";
    }
    return std::to_string(failed) + " of " + std::to_string(total) + " history files could not be copied.";
}
