#pragma once
// The name match over a list of entries, as the tests of the match call it.
#include "scan/name_match.h"

#include <string>
#include <vector>

inline std::vector<std::string> Match(const std::vector<std::string>& entries, const std::string& term) {
    PathStore store;
    for (const std::string& entry : entries) {
        store.Append(entry);
    }
    PathStore matches;
    AppendMatches(store, store.size(), term, matches);
    std::vector<std::string> out;
    for (size_t i = 0; i < matches.size(); ++i) {
        out.emplace_back(matches[i]);
    }
    return out;
}
