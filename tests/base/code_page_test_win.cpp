// The native build's table of the legacy code pages against the system's conversion: every byte
// and every pair of bytes, which holds every character of 932 and of Windows-1252.
#include "base/ansi_win.h"
#include "base/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePageTable, AgreesWithTheSystemOnEveryByteAndPair) {
    for (const unsigned codePage : {932u, 1252u}) {
        SCOPED_TRACE(codePage);
        int disagreements = 0;
        for (int first = 0; first < 256; ++first) {
            const std::string one(1, static_cast<char>(first));
            if (IsDefinedInCodePage(codePage, one) != IsDefinedBySystem(codePage, one)) {
                ADD_FAILURE() << "byte " << std::hex << first;
                ++disagreements;
            }
            for (int second = 0; second < 256 && disagreements < 20; ++second) {
                const std::string two{static_cast<char>(first), static_cast<char>(second)};
                if (IsDefinedInCodePage(codePage, two) != IsDefinedBySystem(codePage, two)) {
                    ADD_FAILURE() << "bytes " << std::hex << first << " " << second;
                    ++disagreements;
                }
            }
        }
    }
}

}  // namespace
