#pragma once
// Which files a search term selects: the name part of a listed path and the match rule.
// Uses no process-wide variable.
#include "scan/path_store.h"

#include <string_view>

// Entries longer than this many characters (UTF-16 units, as the system counts them; bytes under a
// single-byte code page) have no name part: they never match, not even the empty term.
constexpr size_t kLongestMatchedEntry = 260;

// The text after the last backslash or colon, without its last extension; empty for an entry
// longer than kLongestMatchedEntry characters.
std::string_view NamePart(std::string_view entry);

// Both sides already lower-cased. An empty name matches nothing; an empty term every other name.
bool NameMatches(std::string_view lowerTerm, std::string_view lowerName);

// Appends to matches, in order, every one of the first count entries whose name part contains the
// term, letter case folded by the ANSI code page's lower-casing.
void AppendMatches(const PathStore& entries, size_t count, std::string_view term, PathStore& matches);
// The same for the entries [from, to): a match made a part at a time.
void AppendMatchesBetween(const PathStore& entries, size_t from, size_t to, std::string_view term, PathStore& matches);
