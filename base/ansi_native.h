#pragma once
// The native build's stand-in for the system's code page: Windows-1252 unless a test chooses
// UTF-8. Not part of the Windows build, where the code page is the process's own.
void UseAnsiCodePage(unsigned codePage);
