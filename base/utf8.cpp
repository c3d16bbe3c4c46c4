#include "base/utf8.h"

#include <cstdint>
#include <memory>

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

// Writes the character at out; returns the end of what it wrote (1 to 4 bytes).
char* Encode(char32_t c, char* out) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// A byte that is not well-formed UTF-8 travels through UTF-16 as a lone low surrogate U+DC80..U+DCFF,
// which no well-formed text holds and no lower-casing changes; it comes back as the same byte.
constexpr char16_t kEscapeBase = 0xDC00;

}  // namespace

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool IsValidUtf8(std::string_view text) {
    size_t length = 0;
    for (size_t at = 0; at < text.size(); at += length) {
        if (Decode(text, at, length) == kNoCharacter) {
            return false;
        }
    }
    return true;
}

std::u32string Utf8Characters(std::string_view text) {
    std::u32string characters;
    size_t length = 0;
    for (size_t at = 0; at < text.size(); at += length) {
        const char32_t c = Decode(text, at, length);
        characters += c == kNoCharacter ? U'\xFFFD' : c;
    }
    return characters;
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
    // The match lowers every name part this way, so the passes write through plain pointers into
    // room made once: a store through the string's own char reference may alias its length.
    // The system's lower case of an ASCII letter is its ASCII lower case: ASCII bytes are lowered in
    // the pass that looks for other bytes, without a branch on the letter's case, which names mix
    // at random.
    char* const bytes = text.data();
    const size_t size = text.size();
    size_t ascii = 0;
    for (; ascii < size; ++ascii) {
        const auto c = static_cast<unsigned char>(bytes[ascii]);
        if (c >= 0x80) {
            break;
        }
        const bool upper = static_cast<unsigned char>(c - 'A') <= 'Z' - 'A';
        bytes[ascii] = static_cast<char>(c + (upper ? 'a' - 'A' : 0));
    }
    if (ascii == size) {
        return;
    }
    // The rest goes through UTF-16, a unit at a time, so its ASCII start stays as it is now: at most
    // one unit for each byte, and back at most three bytes for each unit, in room that is not filled
    // first.
    const auto units = std::make_unique_for_overwrite<char16_t[]>(size - ascii);
    char16_t* unit = units.get();
    size_t length = 0;
    for (size_t at = ascii; at < size; at += length) {
        const char32_t c = Decode(text, at, length);
        if (c == kNoCharacter) {
            *unit++ = static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[at]));
        } else if (c > 0xFFFF) {
            *unit++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *unit++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            *unit++ = static_cast<char16_t>(c);
        }
    }
    const size_t count = static_cast<size_t>(unit - units.get());
    lowerUnits(units.get(), count);
    const auto lower = std::make_unique_for_overwrite<char[]>(count * 3);
    char* out = lower.get();
    for (size_t i = 0; i < count; ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            out = Encode(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00), out);
            ++i;
        } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
            *out++ = static_cast<char>(u - kEscapeBase);
        } else {
            out = Encode(u, out);
        }
    }
    text.resize(ascii);
    text.append(lower.get(), static_cast<size_t>(out - lower.get()));
}
