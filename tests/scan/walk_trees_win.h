#pragma once
// The trees the walk's tests walk, made for real in a folder (its path ends in a backslash).
#include "scan/path_store.h"

#include <string>
#include <vector>

namespace walktrees {

// Files and folders at several depths, empty folders, and a folder of 450 files and one more below.
void MakeNested(const std::string& root);
// Unix links to folders that lead back up, to themselves, sideways, and to a file.
void MakeLinks(const std::string& root);
// Files and folders named in several scripts.
void MakeNames(const std::string& root);
// Folders whose patterns are just below, at and beyond the limit.
void MakeLongPaths(const std::string& root);
// The tree whose changes the update's tests make: files at several depths and an empty folder.
void MakeChangeTree(const std::string& root);

// The entries of a walk's list, in order.
std::vector<std::string> Entries(const PathStore& list);

}  // namespace walktrees
