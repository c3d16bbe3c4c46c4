// Arbitrary bytes through UTF-8 as the ANSI code page: the lower-casing, the character count and
// the term-list edits that depend on them. The input is split at its first zero byte into a term
// list and a term; the whole input, zero bytes included, is lower-cased too.
#include "base/ansi.h"
#include "base/ansi_native.h"
#include "base/utf8.h"
#include "history/history.h"
#include "tests/base/fuzz_support.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzz::Check;
using fuzz::Count;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UseAnsiCodePage(kUtf8CodePage);
    const std::string input(reinterpret_cast<const char*>(data), size);

    const std::string lower = AnsiLower(input);
    // Lower-casing works unit by unit: the same characters as the system counts them, the same
    // well-formedness, the zero bytes and line feeds still there, and nothing left to lower.
    Check(Utf16Length(lower) == Utf16Length(input));
    Check(IsValidUtf8(lower) == IsValidUtf8(input));
    Check(Count(lower, '\0') == Count(input, '\0'));
    Check(Count(lower, '\n') == Count(input, '\n'));
    Check(AnsiLower(lower) == lower);
    Check(Utf16Length(input) <= input.size());
    Check(AnsiUnitCount(input) == Utf16Length(input));

    const size_t zero = input.find('\0');
    const std::string terms = input.substr(0, zero);
    const std::string term = zero == std::string::npos ? std::string() : input.substr(zero + 1);
    const bool in = TermInList(terms, term);
    const std::optional<std::string> forgotten = TermsWithoutForgotten(terms, term);
    Check(forgotten.has_value() == in);
    if (forgotten) {
        Check(forgotten->size() < terms.size() + 1);
        const size_t separators = Count(terms, TermSeparator);
        const size_t removedSeparators = Count(term, TermSeparator) + 1;
        Check(Count(*forgotten, TermSeparator) == (separators > removedSeparators ? separators - removedSeparators : 0));
        // What is left is the list less one run of whole entries, the others as they were.
        if (!forgotten->empty()) {
            const std::vector<std::string> before = SplitTerms(terms);
            const std::vector<std::string> after = SplitTerms(*forgotten);
            Check(after.size() < before.size());
            size_t same = 0;
            while (same < after.size() && after[same] == before[same]) {
                ++same;
            }
            const size_t tail = after.size() - same;
            Check(std::equal(after.begin() + static_cast<std::ptrdiff_t>(same), after.end(),
                             before.end() - static_cast<std::ptrdiff_t>(tail)));
        }
    }
    const std::optional<std::string> remembered = TermsWithRemembered(terms, term);
    Check(remembered.has_value() != in);
    if (remembered && IsStorableTerm(term)) {
        Check(TermInList(*remembered, term));
        Check(TermsWithoutForgotten(*remembered, term) == terms);
    }
    // Whatever a record holds, it comes back from what is stored for it; any stored bytes can be read.
    Check(RecordFromStored(StoredRecord(input)) == input);
    (void)RecordFromStored(input);
    return 0;
}
