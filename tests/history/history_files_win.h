#pragma once
// What the history tests need besides the file helpers of the end-to-end driver.
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace history_test {

using e2e::ScratchFolder;

// Names in a folder, without "." and "..", in listing order.
std::vector<std::string> Listing(const std::string& folder);

// Random bytes from a fixed seed, so that a failure can be repeated.
std::string RandomBytes(size_t count, unsigned seed);

// No roaming folder, as a fresh profile has: removed before each test and after it.
class FreshRoaming : public testing::Test {
protected:
    void SetUp() override {
        roaming = RoamingFolder();
        e2e::RemoveTree(RoamingPath());
    }
    void TearDown() override { e2e::RemoveTree(RoamingPath()); }
    std::string RoamingPath() const { return roaming.substr(0, roaming.size() - 1); }
    std::string Roaming(int n) const { return roaming + HistoryFileName(n); }

    std::string roaming;
};

// A fresh roaming folder and a current directory of the test's own, both removed afterwards.
class FreshFolders : public FreshRoaming {
protected:
    void SetUp() override {
        FreshRoaming::SetUp();
        work = ScratchFolder() + "\\" + testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name();
        e2e::RemoveTree(work);
        e2e::MakeFolders(work);
        ASSERT_TRUE(SetCurrentDirectoryA(work.c_str()));
    }
    void TearDown() override {
        SetCurrentDirectoryA(ScratchFolder().c_str());
        e2e::RemoveTree(work);
        FreshRoaming::TearDown();
    }
    std::string Old(const std::string& name) const { return work + "\\" + name; }
    std::string Old(int n) const { return Old(HistoryFileName(n)); }
    // The ciphertext the program writes for the record (each call encrypts anew), made outside both
    // folders.
    std::string Ciphertext(const std::string& record) const {
        const std::string path = work + "-record\\plomak.001";
        WriteHistoryFile(path, record);
        EXPECT_EQ(ReadHistoryFile(path), record);
        const std::string bytes = e2e::ReadFileBytes(path);
        e2e::RemoveTree(work + "-record");
        return bytes;
    }

    std::string work;
};

}  // namespace history_test
