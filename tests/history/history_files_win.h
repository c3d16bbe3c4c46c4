#pragma once
// What the history tests need besides the file helpers of the end-to-end driver.
#include "tests/e2e/driver_win.h"

#include <windows.h>

#include <string>
#include <vector>

namespace history_test {

using e2e::ScratchFolder;

// Names in a folder, without "." and "..", in listing order.
std::vector<std::string> Listing(const std::string& folder);

// Random bytes from a fixed seed, so that a failure can be repeated.
std::string RandomBytes(size_t count, unsigned seed);

}  // namespace history_test
