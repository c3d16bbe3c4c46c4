#pragma once
// A whole scan of a real folder into ScanList, one waiting message handled at each hook, as the
// search pumps.
#include "scan/folder_walk_win.h"
#include "scan/scan_win.h"
#include "ui/dialog_host_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every file below root (which ends in a backslash), relative to it, in scan order.
inline std::vector<std::string> Scan(const std::string& root) {
    ScanFolder(root, ScanList, [] {
        PumpOneMessageNoSleep();
        return false;
    });
    std::vector<std::string> out;
    for (size_t i = 0; i < ScanList.size(); ++i) {
        out.emplace_back(ScanList[i]);
    }
    EXPECT_EQ(static_cast<size_t>(ScanCount()), out.size());
    return out;
}
