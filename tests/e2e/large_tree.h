#pragma once
// The tree of the scenarios that act during a scan: 200,000 empty files, made once per build
// folder, so that a scan lasts some seconds.
#include <algorithm>
#include <string>

namespace e2e {

inline std::string LargeTree() {
    std::string tree = "Z:" PLOMAK_LARGE_TREE;
    std::replace(tree.begin(), tree.end(), '/', '\\');
    return tree;
}

constexpr int kLargeTreeFiles = PLOMAK_LARGE_TREE_FILES;

}  // namespace e2e
