#pragma once
// A scan as the search runs it, over a real folder: SearchRoot set, ScanList emptied, the pump as hook.
#include "base/shared_state.h"
#include "scan/scan_win.h"
#include "ui/search_flow_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every file below root (which ends in a backslash), relative to it, in scan order.
inline std::vector<std::string> Scan(const std::string& root) {
    SearchRoot = root;
    ScanList.Clear();
    StopRequested = false;
    ScanFolder(root, PumpDuringScan);
    std::vector<std::string> out;
    for (size_t i = 0; i < ScanList.size(); ++i) {
        out.emplace_back(ScanList[i]);
    }
    EXPECT_EQ(static_cast<size_t>(ScanCount()), out.size());
    return out;
}
