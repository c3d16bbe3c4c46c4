#pragma once
// Which byte texts the legacy code pages of the systems the program meets define, written out so
// that the native build decides as the Windows build does: Windows-1252 (Western) and 932
// (Japanese, double-byte). The Windows build asks the system instead (base/ansi_win.cpp) and checks
// this table against it.
// Uses no process-wide variable.
#include <string_view>

// True when every character of the text is one the code page defines: no undefined byte of
// Windows-1252 (0x81, 0x8D, 0x8F, 0x90, 0x9D), and under 932 only single bytes 0x00-0x7F and
// 0xA1-0xDF (half-width katakana) and lead bytes followed by a trail byte that makes a defined
// character. A byte that the system would turn into a C1 control (U+0080-U+009F) counts as
// undefined: no text typed or named under that code page holds one. False for any text outside
// ASCII under another code page, which this table does not know.
bool IsDefinedInCodePage(unsigned codePage, std::string_view text);
