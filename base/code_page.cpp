/*
 * Decides from written-out tables whether a byte text holds only characters its code page defines,
 * without converting anything. Under 932 the text is walked character by character: single bytes
 * pass on their own, and a lead byte is looked up with its trail byte in kLeads932, whose rows
 * point to the trail ranges. Under 1252 five undefined bytes are refused, and other code pages get
 * an ASCII test.
 */
#include "base/code_page.h"

#include "base/utf8.h"

#include <cstdint>

namespace {

struct TrailRange {
    std::uint8_t first;
    std::uint8_t last;
};

// The lead bytes firstLead to lastLead share one list of trail ranges. The pointer carries no
// length, so count must match the array it points to.
struct LeadRow {
    std::uint8_t firstLead;
    std::uint8_t lastLead;
    const TrailRange* trails;
    std::uint8_t count;
};

// The double-byte characters of 932, by lead byte: the trail bytes that make a defined character
// (the system's table, JIS X 0208 with the NEC and IBM extensions and the user-defined area).
constexpr TrailRange kFull[] = {{0x40, 0x7E}, {0x80, 0xFC}};
constexpr TrailRange k81[] = {{0x40, 0x7E}, {0x80, 0xAC}, {0xB8, 0xBF}, {0xC8, 0xCE},
                              {0xDA, 0xE8}, {0xF0, 0xF7}, {0xFC, 0xFC}};
constexpr TrailRange k82[] = {{0x4F, 0x58}, {0x60, 0x79}, {0x81, 0x9A}, {0x9F, 0xF1}};
constexpr TrailRange k83[] = {{0x40, 0x7E}, {0x80, 0x96}, {0x9F, 0xB6}, {0xBF, 0xD6}};
constexpr TrailRange k84[] = {{0x40, 0x60}, {0x70, 0x7E}, {0x80, 0x91}, {0x9F, 0xBE}};
constexpr TrailRange k87[] = {{0x40, 0x5D}, {0x5F, 0x75}, {0x7E, 0x7E}, {0x80, 0x9C}};
constexpr TrailRange k88[] = {{0x9F, 0xFC}};
constexpr TrailRange k98[] = {{0x40, 0x72}, {0x9F, 0xFC}};
constexpr TrailRange kEA[] = {{0x40, 0x7E}, {0x80, 0xA4}};
constexpr TrailRange kEE[] = {{0x40, 0x7E}, {0x80, 0xEC}, {0xEF, 0xFC}};
constexpr TrailRange kFC[] = {{0x40, 0x4B}};

// Lead bytes without a row (0x85, 0x86, 0xEB, 0xEC, 0xEF) have no defined pair.
constexpr LeadRow kLeads932[] = {
    {0x81, 0x81, k81, 7}, {0x82, 0x82, k82, 4}, {0x83, 0x83, k83, 4}, {0x84, 0x84, k84, 4},
    {0x87, 0x87, k87, 4}, {0x88, 0x88, k88, 1}, {0x89, 0x97, kFull, 2}, {0x98, 0x98, k98, 2},
    {0x99, 0x9F, kFull, 2}, {0xE0, 0xE9, kFull, 2}, {0xEA, 0xEA, kEA, 2}, {0xED, 0xED, kFull, 2},
    {0xEE, 0xEE, kEE, 3}, {0xF0, 0xFB, kFull, 2}, {0xFC, 0xFC, kFC, 1},
};

bool IsLead932(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool IsDefinedPair932(unsigned char lead, unsigned char trail) {
    for (const LeadRow& row : kLeads932) {
        if (lead < row.firstLead || lead > row.lastLead) {
            continue;
        }
        for (std::uint8_t i = 0; i < row.count; ++i) {
            if (trail >= row.trails[i].first && trail <= row.trails[i].last) {
                return true;
            }
        }
        // No two rows share a lead byte, so the first match settles it: 0x88 0x9E lies below k88's
        // only range and fails.
        return false;
    }
    return false;
}

bool IsDefinedIn932(std::string_view text) {
    for (size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
            continue;
        }
        // The length test must come before the read of the next byte: a lead byte ending the text
        // is refused.
        if (!IsLead932(c) || at + 1 == text.size() ||
            !IsDefinedPair932(c, static_cast<unsigned char>(text[at + 1]))) {
            return false;
        }
        // Skips the trail byte, which is no character of its own: in 0x83 0x5C the 0x5C is no
        // backslash.
        ++at;
    }
    return true;
}

bool IsDefinedIn1252(std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsDefinedInCodePage(unsigned codePage, std::string_view text) {
    switch (codePage) {
    case 932: return IsDefinedIn932(text);
    case 1252: return IsDefinedIn1252(text);
    default: return IsAscii(text);
    }
}
