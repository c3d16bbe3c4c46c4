#include "base/ansi.h"
#include "base/ansi_win.h"
#include "base/utf8.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are wchar_t here");

namespace {

void LowerUnits(char16_t* units, size_t count) {
    // CharLowerBuffW takes a DWORD length; texts here are far below 4 GB.
    CharLowerBuffW(reinterpret_cast<wchar_t*>(units), static_cast<DWORD>(count));
}

bool IsSingleByteCodePage() {
    static const bool singleByte = [] {
        CPINFO info{};
        return GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
    }();
    return singleByte;
}

// The legacy code page of the system locale. Under the manifest's UTF-8 GetACP answers 65001, but
// the locale still names the code page that earlier programs wrote their text in.
unsigned LegacyCodePage() {
    static const unsigned page = [] {
        char digits[8] = {};
        if (GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits) <= 0) {
            return 0u;
        }
        return static_cast<unsigned>(std::strtoul(digits, nullptr, 10));
    }();
    return page;
}

std::wstring ToWide(UINT codePage, std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

void AppendAs(UINT codePage, std::wstring_view units, std::string& out) {
    if (units.empty()) {
        return;
    }
    const int length =
        WideCharToMultiByte(codePage, 0, units.data(), static_cast<int>(units.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return;
    }
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(length));
    WideCharToMultiByte(codePage, 0, units.data(), static_cast<int>(units.size()), out.data() + start, length,
                        nullptr, nullptr);
}

}  // namespace

unsigned AnsiCodePage() {
    static const unsigned page = GetACP();
    return page;
}

void AnsiLowerInPlace(std::string& text) {
    if (text.empty()) {
        return;
    }
    if (AnsiIsUtf8()) {
        // CharLowerBuffA keeps every byte in place, so it cannot give a letter a lower case of another length.
        Utf8LowerInPlace(text, LowerUnits);
        return;
    }
    CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
}

std::string AnsiToUtf8(std::string_view text) {
    if (AnsiIsUtf8()) {
        return std::string(text);
    }
    std::string out;
    AppendAs(CP_UTF8, ToWide(CP_ACP, text), out);
    return out;
}

size_t AnsiUnitCount(std::string_view text) {
    if (AnsiIsUtf8()) {
        return Utf16Length(text);
    }
    if (IsSingleByteCodePage() || text.empty()) {
        return text.size();
    }
    const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    return units > 0 ? static_cast<size_t>(units) : text.size();
}

std::string LegacyToUtf8(std::string_view text) {
    const unsigned page = LegacyCodePage();
    if (page == 0 || page == CP_UTF8) {
        return std::string(text);
    }
    std::string out;
    AppendAs(CP_UTF8, ToWide(page, text), out);
    return out;
}

bool IsDefinedBySystem(unsigned codePage, std::string_view text) {
    if (text.empty()) {
        return true;
    }
    if (codePage == 0 || codePage == CP_UTF8) {
        return IsAscii(text);
    }
    const int length =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) {
        return false;
    }
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), length);
    // The system gives a byte the code page leaves undefined (0x81 in Windows-1252, 0x80 in 932) as
    // the C1 control of its value rather than as an error.
    return std::none_of(wide.begin(), wide.end(), [](wchar_t unit) { return unit >= 0x80 && unit <= 0x9F; });
}

bool IsValidLegacy(std::string_view text) { return IsDefinedBySystem(LegacyCodePage(), text); }

std::string Utf8ToAnsi(std::string_view text) {
    if (AnsiIsUtf8()) {
        return std::string(text);
    }
    std::string out;
    AppendWideAsAnsi(ToWide(CP_UTF8, text), out);
    return out;
}

std::wstring AnsiToWide(std::string_view text) { return ToWide(CP_ACP, text); }

void AppendWideAsAnsi(std::wstring_view units, std::string& out) {
    // Most names are ASCII, which every ANSI code page holds as the same bytes: copied in one pass
    // into room made once (the scan converts every name it lists), the system asked only otherwise.
    const size_t start = out.size();
    out.resize(start + units.size());
    char* ansi = out.data() + start;
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] >= 0x80) {
            out.resize(start);
            AppendAs(CP_ACP, units, out);
            return;
        }
        ansi[i] = static_cast<char>(units[i]);
    }
}

std::string WideToAnsi(std::wstring_view units) {
    std::string out;
    AppendWideAsAnsi(units, out);
    return out;
}

bool IsExactAnsi(std::wstring_view units, std::string_view ansi) { return AnsiToWide(ansi) == units; }
