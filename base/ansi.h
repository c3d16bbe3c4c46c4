#pragma once
// The system's ANSI text: byte strings in the ANSI code page. Everything that folds case or
// converts the code page goes through these two functions: the Windows build uses the system
// (CharLowerBuffA, MultiByteToWideChar), the native build a Windows-1252 table.
#include <string>
#include <string_view>

// Lower-cases every byte in place, as CharLowerBuffA does for the ANSI code page.
void AnsiLowerInPlace(std::string& text);
std::string AnsiLower(std::string_view text);

// The ANSI bytes as UTF-8.
std::string AnsiToUtf8(std::string_view text);
