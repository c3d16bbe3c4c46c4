#pragma once
// The process's ANSI text and the system's UTF-16, converted both ways (Windows build only).
// Uses no process-wide variable.
#include <string>
#include <string_view>

std::wstring AnsiToWide(std::string_view text);
// Appends the units as ANSI text to out, as the system's A functions give a name: characters the
// code page lacks become what WideCharToMultiByte makes of them ("?" or a near letter; U+FFFD for
// a lone surrogate under UTF-8).
void AppendWideAsAnsi(std::wstring_view units, std::string& out);
std::string WideToAnsi(std::wstring_view units);
// True when the units come back from their ANSI text (WideToAnsi of them) unchanged: the name can
// be handed to an A function and reach the same file.
bool IsExactAnsi(std::wstring_view units, std::string_view ansi);
// True when the system converts the text from the code page without error and into no C1 control
// (what it makes of a byte the code page leaves undefined): IsDefinedInCodePage of base/code_page.h
// as the system has it, for any code page. Only ASCII for no code page or UTF-8.
bool IsDefinedBySystem(unsigned codePage, std::string_view text);
