#pragma once
// Calls into AES256.DLL, which is loaded by name from the executable's own folder on first use.
// The library gives the empty result for anything it cannot seal or open, and nothing the program
// seals is empty, so a call either gives bytes or says why it gave none.
// Uses no process-wide variable of the program; the library, once loaded, stays for the process.
#include <string>
#include <string_view>

struct CipherResult {
    enum class Outcome {
        Done,       // bytes holds the result
        NoLibrary,  // the library beside the program cannot be loaded, or lacks the export
        Refused,    // the library gave the empty result: for Decrypt, no text sealed under that key
    };
    Outcome outcome = Outcome::Refused;
    std::string bytes;
    bool Done() const { return outcome == Outcome::Done; }
};

CipherResult CipherEncrypt(std::string_view data, std::string_view key);
CipherResult CipherDecrypt(std::string_view data, std::string_view key);
// True when the library beside the program is loaded with both exports: only then can a file be
// told to hold a record or not.
bool CipherAvailable();
