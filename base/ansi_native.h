#pragma once
// The native build's stand-in for the system's code page: Windows-1252 unless a test chooses
// UTF-8. Not part of the Windows build, where the code page is the process's own.
// Writes the code page the native build's text functions read; no other process-wide variable.
void UseAnsiCodePage(unsigned codePage);
