#include "base/utf8.h"

#include <cstdint>

namespace {

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The character that starts at text[at], and its length in bytes; kNoCharacter and length 1 for a
// byte that does not start a well-formed character.
char32_t Decode(std::string_view text, size_t at, size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    length = 1;
    if (lead < 0x80) {
        return lead;
    }
    size_t need = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1, value = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2, value = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3, value = lead & 0x07, smallest = 0x10000;
    } else {
        return kNoCharacter;
    }
    if (text.size() - at <= need) {
        return kNoCharacter;
    }
    for (size_t i = 1; i <= need; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return kNoCharacter;
        }
        value = (value << 6) | (next & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return kNoCharacter;
    }
    length = need + 1;
    return value;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A byte that is not well-formed UTF-8 travels through UTF-16 as a lone low surrogate U+DC80..U+DCFF,
// which no well-formed text holds and no lower-casing changes; it comes back as the same byte.
constexpr char16_t kEscapeBase = 0xDC00;

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    size_t length = 0;
    for (size_t at = 0; at < text.size(); at += length) {
        if (Decode(text, at, length) == kNoCharacter) {
            return false;
        }
    }
    return true;
}

size_t Utf16Length(std::string_view text) {
    size_t units = 0;
    size_t length = 0;
    for (size_t at = 0; at < text.size(); at += length) {
        const char32_t c = Decode(text, at, length);
        units += (c != kNoCharacter && c > 0xFFFF) ? 2 : 1;
    }
    return units;
}

void Utf8LowerInPlace(std::string& text, LowerUnitsFunction lowerUnits) {
    if (IsAscii(text)) {
        // The system's lower case of an ASCII letter is its ASCII lower case.
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c + ('a' - 'A'));
            }
        }
        return;
    }
    std::u16string units;
    units.reserve(text.size());
    size_t length = 0;
    for (size_t at = 0; at < text.size(); at += length) {
        const char32_t c = Decode(text, at, length);
        if (c == kNoCharacter) {
            units += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(text[at]));
        } else if (c > 0xFFFF) {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    lowerUnits(units.data(), units.size());
    std::string lower;
    lower.reserve(text.size() + text.size() / 2);
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            Encode(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00), lower);
            ++i;
        } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
            lower += static_cast<char>(u - kEscapeBase);
        } else {
            Encode(u, lower);
        }
    }
    text = std::move(lower);
}
