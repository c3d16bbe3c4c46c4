#pragma once
// UTF-8 as the process's ANSI code page: validity, the system's character count, and lower-casing
// through UTF-16, written once so that the native build and the Windows build share them.
// Uses no process-wide variable.
#include <cstddef>
#include <string>
#include <string_view>

// Only bytes below 0x80: the same text in UTF-8 and in every code page the program meets.
bool IsAscii(std::string_view text);

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The characters of the text in turn; a byte that is not part of a well-formed character is U+FFFD.
std::u32string Utf8Characters(std::string_view text);

// The UTF-16 units the system counts for the text: one per character, two above U+FFFF, one
// for every byte that is not part of a well-formed character.
size_t Utf16Length(std::string_view text);

// Lower-cases UTF-16 units in place, one unit at a time (the system's CharLowerBuffW, or a table).
using LowerUnitsFunction = void (*)(char16_t* units, size_t count);

// Lower-cases the text character by character. A character's lower case may be longer or shorter
// in UTF-8 than the character itself (U+0130 is 2 bytes, its "i" 1), so the text may change length.
// Bytes that are not well-formed UTF-8 stay as they are, and a zero byte stays where it is.
void Utf8LowerInPlace(std::string& text, LowerUnitsFunction lowerUnits);
