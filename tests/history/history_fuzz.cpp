// Feeds the record and term-list rules arbitrary bytes and checks what must hold for every input:
// the input is split at its first zero byte into a record (or term list) and a term.
#include "history/history.h"
#include "tests/base/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using fuzz::Check;
using fuzz::Count;

void CheckRecord(std::string_view record) {
    const HistoryRecordFields fields = ParseHistoryRecord(record);
    Check(fields.folder.find(RecordFieldSeparator) == std::string::npos);
    Check(fields.terms.find(RecordFieldSeparator) == std::string::npos);
    if (record.find(RecordFieldSeparator) == std::string_view::npos) {
        Check(fields.folder == record && fields.terms.empty());
    } else {
        const std::string formatted = FormatHistoryRecord(fields.folder, fields.terms);
        Check(record.substr(0, formatted.size()) == formatted);
        const HistoryRecordFields again = ParseHistoryRecord(formatted);
        Check(again.folder == fields.folder && again.terms == fields.terms);
    }
}

void CheckTerms(const std::string& terms, std::string_view term) {
    const bool in = TermInList(terms, term);
    const std::optional<std::string> remembered = TermsWithRemembered(terms, term);
    Check(remembered.has_value() != in);
    if (remembered && IsStorableTerm(term)) {
        Check(TermInList(*remembered, term));
        Check(ParseHistoryRecord(FormatHistoryRecord("D:\\", *remembered)).terms == *remembered);
        // The term was in no entry before, so the first match is the one just added.
        Check(TermsWithoutForgotten(*remembered, term) == terms);
    }
    const std::optional<std::string> forgotten = TermsWithoutForgotten(terms, term);
    Check(forgotten.has_value() == in);
    if (forgotten) {
        // One entry and one separator less (a lone entry leaves the empty list).
        const size_t removed = term.size() + 1;
        Check(forgotten->size() == (terms.size() > removed ? terms.size() - removed : 0));
        const size_t separators = Count(terms, TermSeparator);
        const size_t removedSeparators = Count(term, TermSeparator) + 1;
        Check(Count(*forgotten, TermSeparator) == (separators > removedSeparators ? separators - removedSeparators : 0));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    const std::string_view first = input.substr(0, zero);
    const std::string_view second = zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);

    CheckRecord(first);
    CheckTerms(ParseHistoryRecord(first).terms, second);

    Check(FolderMatches(first, second) == FolderMatches(second, first));
    Check(FolderMatches(first, first));
    (void)RoamingFromLocal(first);
    (void)ParentFolders(first);
    (void)FileNameWithoutExtension(first);
    return 0;
}
