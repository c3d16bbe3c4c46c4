#pragma once
// Calls into AES256.DLL, which is loaded by name from the executable's own folder on first use.
// A library that cannot be loaded, or an export that is missing, gives the empty result.
// Uses no process-wide variable of the program; the library, once loaded, stays for the process.
#include <string>
#include <string_view>

std::string CipherEncrypt(std::string_view data, std::string_view key);
std::string CipherDecrypt(std::string_view data, std::string_view key);
// True when the library beside the program is loaded with both exports: only then can a file be
// told to hold a record or not.
bool CipherAvailable();
