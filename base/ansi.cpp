/*
 * Lower-cases a copy, so the caller's text stays as it was.
 */
#include "base/ansi.h"

std::string AnsiLower(std::string_view text) {
    std::string lower(text);
    AnsiLowerInPlace(lower);
    return lower;
}
