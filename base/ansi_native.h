#pragma once
// The native build's stand-in for the system's code page: Windows-1252 unless a test chooses
// UTF-8. Not part of the Windows build, where the code page is the process's own.
// Writes the code pages the native build's text functions read; no other process-wide variable.
void UseAnsiCodePage(unsigned codePage);
// The system's legacy code page whose text IsValidLegacy tells (Windows-1252 unless a test chooses
// 932). The conversions stay Windows-1252's: the native build has no table of 932's characters.
void UseLegacyCodePage(unsigned codePage);
