#pragma once
// What the fuzz targets share: a check that ends the run, and counting a byte.
#include <cstddef>
#include <cstdlib>
#include <string_view>

namespace fuzz {

inline void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline size_t Count(std::string_view text, char c) {
    size_t n = 0;
    for (char x : text) {
        n += x == c;
    }
    return n;
}

}  // namespace fuzz
