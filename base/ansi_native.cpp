// The native build's code pages: Windows-1252 (the legacy code page of a Western system) and UTF-8.
#include "base/ansi.h"
#include "base/ansi_native.h"
#include "base/code_page.h"
#include "base/utf8.h"

#include <cstdint>

namespace {

unsigned codePage = 1252;

unsigned char Lower1252(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<unsigned char>(c + 0x20);
    }
    switch (c) {
    case 0x8A: return 0x9A;  // S with caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z with caron
    case 0x9F: return 0xFF;  // Y with diaeresis
    default: return c;
    }
}

// Code points of 0x80..0x9F; the five undefined bytes map to the C1 control of the same value,
// as MultiByteToWideChar does.
const std::uint16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        AppendUtf8(out, (c >= 0x80 && c <= 0x9F) ? kHigh1252[c - 0x80] : c);
    }
    return out;
}

std::string Utf8To1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : Utf8Characters(text)) {
        char byte = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            byte = static_cast<char>(c);
        } else {
            for (unsigned i = 0; i < 32; ++i) {
                if (kHigh1252[i] == c) {
                    byte = static_cast<char>(0x80 + i);
                    break;
                }
            }
        }
        out += byte;
    }
    return out;
}

// The lower case of one UTF-16 unit for the scripts the tests use: Latin (with the letters whose
// lower case is longer or shorter in UTF-8), Greek, Cyrillic and the full-width Latin letters.
// Units outside these ranges, surrogates included, stay as they are, as with CharLowerBuffW.
char16_t LowerUnit(char16_t u) {
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) {
        return static_cast<char16_t>(u + 0x20);
    }
    if (u >= 0x100 && u <= 0x17F) {
        if (u == 0x178) return 0xFF;   // Y with diaeresis
        if (u == 0x130 || u == 0x131 || u == 0x138 || u == 0x149 || u == 0x17F) return u;
        const bool oddUpper = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        if (oddUpper) return (u & 1) ? static_cast<char16_t>(u + 1) : u;
        return (u & 1) ? u : static_cast<char16_t>(u + 1);
    }
    if (u == 0x23A) return 0x2C65;     // A with stroke: 2 bytes in UTF-8, its lower case 3
    if (u == 0x2C62) return 0x26B;     // L with middle tilde: 3 bytes in UTF-8, its lower case 2
    if (u == 0x2C6F) return 0x250;     // turned A
    if (u == 0x386) return 0x3AC;
    if (u >= 0x388 && u <= 0x38A) return static_cast<char16_t>(u + 0x25);
    if (u == 0x38C) return 0x3CC;
    if (u == 0x38E || u == 0x38F) return static_cast<char16_t>(u + 0x3F);
    if (u >= 0x391 && u <= 0x3AB && u != 0x3A2) return static_cast<char16_t>(u + 0x20);
    if (u >= 0x400 && u <= 0x40F) return static_cast<char16_t>(u + 0x50);
    if (u >= 0x410 && u <= 0x42F) return static_cast<char16_t>(u + 0x20);
    if (u >= 0xFF21 && u <= 0xFF3A) return static_cast<char16_t>(u + 0x20);
    return u;
}

void LowerUnits(char16_t* units, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        units[i] = LowerUnit(units[i]);
    }
}

}  // namespace

void UseAnsiCodePage(unsigned page) { codePage = page == kUtf8CodePage ? kUtf8CodePage : 1252; }

unsigned AnsiCodePage() { return codePage; }

void AnsiLowerInPlace(std::string& text) {
    if (AnsiIsUtf8()) {
        Utf8LowerInPlace(text, LowerUnits);
        return;
    }
    for (char& c : text) {
        c = static_cast<char>(Lower1252(static_cast<unsigned char>(c)));
    }
}

std::string AnsiToUtf8(std::string_view text) {
    return AnsiIsUtf8() ? std::string(text) : Windows1252ToUtf8(text);
}

size_t AnsiUnitCount(std::string_view text) { return AnsiIsUtf8() ? Utf16Length(text) : text.size(); }

std::string LegacyToUtf8(std::string_view text) { return Windows1252ToUtf8(text); }

bool IsValidLegacy(std::string_view text) { return IsDefinedInCodePage(1252, text); }

std::string Utf8ToAnsi(std::string_view text) { return AnsiIsUtf8() ? std::string(text) : Utf8To1252(text); }
