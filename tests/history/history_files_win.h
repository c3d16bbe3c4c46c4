#pragma once
// Real files in the test's own folders: raw bytes in and out, listings, removal of whole trees.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace history_test {

// The scratch folder wine-run gives this run (Windows path, no trailing backslash); the system's
// temporary folder elsewhere.
std::string ScratchFolder();

bool WriteRaw(const std::string& path, std::string_view bytes);  // creates parent folders
std::string ReadRaw(const std::string& path);
// Names in a folder, without "." and "..", in listing order.
std::vector<std::string> Listing(const std::string& folder);
// Removes a file or a folder with all it holds, read-only ones too.
void RemoveTree(const std::string& path);
void MakeFolders(const std::string& folder);

// Random bytes from a fixed seed, so that a failure can be repeated.
std::string RandomBytes(size_t count, unsigned seed);

}  // namespace history_test
