#pragma once
// The system's ANSI text: byte strings in the process's ANSI code page. That is UTF-8 where
// Windows honours the manifest's choice of it, and the system's legacy code page elsewhere
// (Windows-1252 on a Western system). Everything that folds case, counts characters or converts
// the code page goes through these functions: the Windows build asks the system (ansi_win.cpp),
// the native build has Windows-1252 and UTF-8 of its own (ansi_native.cpp); ansi.cpp holds what
// both share.
// Uses no process-wide variable of the program.
#include <cstddef>
#include <string>
#include <string_view>

constexpr unsigned kUtf8CodePage = 65001;

// The process's ANSI code page, as GetACP answers it.
unsigned AnsiCodePage();
inline bool AnsiIsUtf8() { return AnsiCodePage() == kUtf8CodePage; }

// Lower-cases the text as the system does for the code page. Under a single-byte code page every
// byte keeps its place (CharLowerBuffA); under UTF-8 a letter's lower case may differ in length.
void AnsiLowerInPlace(std::string& text);
std::string AnsiLower(std::string_view text);

// The ANSI bytes as UTF-8 (the same bytes under UTF-8).
std::string AnsiToUtf8(std::string_view text);

// The characters the system counts for the text in its path limits: UTF-16 units.
size_t AnsiUnitCount(std::string_view text);

// Text written by an earlier program under the system's legacy code page, as UTF-8. Bytes that
// code page does not define become what the system's conversion makes of them.
std::string LegacyToUtf8(std::string_view text);
// True when the text is one the system's legacy code page defines throughout (IsDefinedInCodePage
// of base/code_page.h, as the system converts it): text an earlier program may have written.
bool IsValidLegacy(std::string_view text);
// UTF-8 text in the process's ANSI code page (the same bytes under UTF-8). Characters the code page
// lacks become what the system's conversion makes of them ("?" or a near letter).
std::string Utf8ToAnsi(std::string_view text);
