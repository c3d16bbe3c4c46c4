/*
 * Lists folder entries and makes repeatable filler bytes for checks on real files.
 */
#include "tests/history/history_files_win.h"

#include "base/handle_win.h"

#include <random>

namespace history_test {

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    const UniqueFind find(FindFirstFileA((folder + "\\*").c_str(), &data));
    // A failed search gives an empty list, just as an empty folder does.
    if (!find) {
        return names;
    }
    // FindFirstFileA has already filled data with the first entry, so it is handled before asking
    // for the next.
    do {
        const std::string name = data.cFileName;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    } while (FindNextFileA(find.get(), &data));
    return names;
}

std::string RandomBytes(size_t count, unsigned seed) {
    // The standard fixes this generator's sequence, so a seed gives the same bytes with any
    // library.
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

}  // namespace history_test
