/*
 * Builds and recognises the names of bring-in temporaries. The parser takes the fixed-width tail
 * off the end and leaves the front to HistoryFileNumber, so both functions must agree on the
 * tail's layout.
 */
#include "history/old_place.h"

#include "base/path.h"
#include "history/history.h"

namespace {

constexpr std::string_view kMarker = ".in-";
constexpr std::string_view kEnd = ".tmp";
constexpr size_t kTagDigits = 8;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string BringInTemporaryName(int number, std::uint32_t tag) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = HistoryFileName(number);
    name.append(kMarker);
    // Highest digit first with zeros kept, so the tag always fills eight places: 0x1A2B becomes
    // 00001a2b.
    for (int shift = 28; shift >= 0; shift -= 4) {
        name += kDigits[(tag >> shift) & 0xF];
    }
    name.append(kEnd);
    return name;
}

std::optional<int> BringInTemporaryNumber(std::string_view name) {
    const size_t tail = kMarker.size() + kTagDigits + kEnd.size();
    // The tail is 4 + 8 + 4 = 16 characters; a longer name leaves a non-empty front and keeps
    // every substr below in range.
    if (name.size() <= tail) {
        return std::nullopt;
    }
    const std::string_view history = name.substr(0, name.size() - tail);
    const std::string_view marker = name.substr(history.size(), kMarker.size());
    const std::string_view tag = name.substr(history.size() + kMarker.size(), kTagDigits);
    const std::string_view end = name.substr(name.size() - kEnd.size());
    // As the file system compares names: the ASCII letters in either case.
    if (!SameIgnoringAsciiCase(marker, kMarker) || !SameIgnoringAsciiCase(end, kEnd)) {
        return std::nullopt;
    }
    for (const char c : tag) {
        if (!IsHexDigit(c)) {
            return std::nullopt;
        }
    }
    return HistoryFileNumber(history);
}
