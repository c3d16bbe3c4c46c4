#include "scan/name_match.h"

#include "base/ansi.h"

#include <string>

std::string_view NamePart(std::string_view entry) {
    // Characters as the system counts them, never fewer than bytes: only a long entry needs counting.
    if (entry.size() > kLongestMatchedEntry && AnsiUnitCount(entry) > kLongestMatchedEntry) {
        return {};
    }
    // A plain loop: find_last_of tests each byte against its set through a library call.
    size_t start = entry.size();
    while (start > 0 && entry[start - 1] != '\\' && entry[start - 1] != ':') {
        --start;
    }
    std::string_view name = entry.substr(start);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

bool NameMatches(std::string_view lowerTerm, std::string_view lowerName) {
    return !lowerName.empty() && lowerName.find(lowerTerm) != std::string_view::npos;
}

void AppendMatches(const PathStore& entries, size_t count, std::string_view term, PathStore& matches) {
    AppendMatchesBetween(entries, 0, count, term, matches);
}

void AppendMatchesBetween(const PathStore& entries, size_t from, size_t to, std::string_view term,
                          PathStore& matches) {
    const std::string lowerTerm = AnsiLower(term);
    // Name parts are lower-cased a batch at a time: one call of the system's lower-casing per
    // batch instead of one per file. A zero byte ends each name: it keeps each name's first
    // character on a character boundary in double-byte code pages, and it finds the names again
    // after a lower-casing that changed their lengths (UTF-8).
    constexpr size_t kBatchBytes = 64 * 1024;
    std::string batch;
    batch.reserve(kBatchBytes + kLongestMatchedEntry * 3 + 1);
    size_t next = from;
    while (next < to) {
        const size_t first = next;
        batch.clear();
        while (next < to && batch.size() < kBatchBytes) {
            batch += NamePart(entries[next]);
            batch += '\0';
            ++next;
        }
        AnsiLowerInPlace(batch);
        size_t nameStart = 0;
        for (size_t i = first; i < next; ++i) {
            // A plain loop: find calls the C library's memchr, a byte loop of its own under Wine.
            size_t nameEnd = nameStart;
            while (batch[nameEnd] != '\0') {
                ++nameEnd;
            }
            const std::string_view name(batch.data() + nameStart, nameEnd - nameStart);
            if (NameMatches(lowerTerm, name)) {
                matches.Append(entries[i]);
            }
            nameStart = nameEnd + 1;
        }
    }
}
