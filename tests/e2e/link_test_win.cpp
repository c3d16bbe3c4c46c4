// The "[?]" link of the real program: the shell opens the help page with the user's http handler,
// here the test launcher, so nothing reaches the network; the dialog stays, a scan goes on.
#include "tests/e2e/accessibility_probe_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using namespace e2e;

constexpr DWORD kWait = kScenarioWait;
// Wine 8's shell looks the protocol up in HKEY_CLASSES_ROOT without the per-user classes of
// HKEY_CURRENT_USER\Software\Classes, so the handler is changed where the shell reads it.
const char kHandlerKey[] = "http\\shell\\open\\command";

std::optional<std::string> DefaultValue(HKEY root, const char* key) {
    char value[4096];
    DWORD size = sizeof value;
    if (RegGetValueA(root, key, nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::string(value);
}

// Points the http handler at a program for the guard's lifetime, then puts back what was there.
class HttpHandlerGuard {
public:
    explicit HttpHandlerGuard(const std::string& command) : previous_(DefaultValue(HKEY_CLASSES_ROOT, kHandlerKey)) {
        Set(command);
    }
    ~HttpHandlerGuard() {
        if (previous_) {
            Set(*previous_);
        } else {
            RegDeleteKeyValueA(HKEY_CLASSES_ROOT, kHandlerKey, nullptr);
        }
    }
    HttpHandlerGuard(const HttpHandlerGuard&) = delete;
    HttpHandlerGuard& operator=(const HttpHandlerGuard&) = delete;

private:
    static void Set(const std::string& command) {
        RegSetKeyValueA(HKEY_CLASSES_ROOT, kHandlerKey, nullptr, REG_SZ, command.c_str(),
                        static_cast<DWORD>(command.size() + 1));
    }
    std::optional<std::string> previous_;
};

// What the handler was given: the address, less the quotes of the "%1" in its command.
std::string OpenedAddress(const std::string& record) {
    std::string tail = ReadFileBytes(record + ".tail");
    if (tail.size() >= 2 && tail.front() == '"' && tail.back() == '"') {
        tail = tail.substr(1, tail.size() - 2);
    }
    return tail;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each scan here is a first run's: a walk kept by an earlier case would give its count at once.
        ForgetKeptWalks();
        playlisttest::PlaceLauncher(temp.Path(), "browser.exe");
        before = DefaultValue(HKEY_CLASSES_ROOT, kHandlerKey);
        const std::string handler = "\"" + temp.Path() + "\\browser.exe\" \"%1\"";
        guard.emplace(handler);
        ASSERT_EQ(DefaultValue(HKEY_CLASSES_ROOT, kHandlerKey), handler);
    }
    void TearDown() override {
        program.Kill();
        guard.reset();
        EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, kHandlerKey), before) << "the http handler was not put back";
    }

    HWND Start(const std::string& folder) { return StartWithRecord(program, folder, temp.Path(), record); }
    DWORD ExitCode() { return ExitCodeOf(program); }

    TempDir temp;
    Program program{temp.Sub("bin")};
    std::string record = temp.Sub("browser-record");
    std::optional<std::string> before;
    std::optional<HttpHandlerGuard> guard;
};

// F1, Windows' key for help, opens the same page wherever the focus is; so does the link's default
// action, as a screen reader in another process does it.
TEST_F(LinkTest, F1AndTheLinksDefaultActionOpenTheHelpPageAndTheDialogStays) {
    const ComApartment apartment;
    const std::string tree = temp.Sub("tree", true);
    ASSERT_TRUE(WriteFileBytes(tree + "\\clip.avi", "x"));
    struct Row {
        const char* name;
        std::function<void(HWND)> open;
    };
    const Row rows[] = {
        {"F1", [](HWND) { PressKey(VK_F1); }},
        {"default action", [](HWND dialog) { ASSERT_TRUE(DoDefaultAction(GetDlgItem(dialog, IdHelpLink))); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RemoveTree(record + ".tail");
        HWND dialog = Start(tree);
        row.open(dialog);
        ASSERT_TRUE(playlisttest::WaitForFile(record + ".tail", kWait));
        EXPECT_EQ(OpenedAddress(record), PLOMAK_HELP_PAGE_ADDRESS);
        Sleep(500);
        EXPECT_TRUE(program.Running());
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(Control(dialog, IdCountLabel).text, "");
        PressKey(VK_ESCAPE);
        EXPECT_EQ(ExitCode(), 0u);
    }
}

TEST_F(LinkTest, ClickOpensTheHelpPageAndTheDialogStays) {
    const std::string tree = temp.Sub("tree", true);
    ASSERT_TRUE(WriteFileBytes(tree + "\\clip.avi", "x"));
    HWND dialog = Start(tree);
    ClickControl(dialog, IdHelpLink);
    ASSERT_TRUE(playlisttest::WaitForFile(record + ".tail", kWait));
    const std::string address = OpenedAddress(record);
    EXPECT_EQ(address, PLOMAK_HELP_PAGE_ADDRESS);
    EXPECT_EQ(address.rfind("http://", 0), 0u) << address;
    EXPECT_TRUE(EndsWith(address, "/freeware")) << address;
    Sleep(500);
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(Control(dialog, IdSearch).text, "&Search");
    EXPECT_EQ(Control(dialog, IdCountLabel).text, "");
    PressKey(VK_ESCAPE);
    EXPECT_EQ(ExitCode(), 0u);
}

// During a scan, by key or by mouse: the page opens while the scan still runs, and the scan was
// not cut short (every file is counted).
TEST_F(LinkTest, OpeningThePageDuringAScanLeavesTheScanGoingOn) {
    struct Row {
        const char* name;
        std::function<void(HWND)> search;
        std::function<void(HWND)> open;
    };
    const Row rows[] = {
        {"Enter, then F1", [](HWND) { PressKey(VK_RETURN); }, [](HWND) { PressKey(VK_F1); }},
        {"a click on Search, then on the link", [](HWND dialog) { ClickControl(dialog, IdSearch); },
         [](HWND dialog) { ClickControl(dialog, IdHelpLink); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The scan is a first run's: the walk the row before kept would give its count at once.
        ForgetKeptWalks();
        RemoveTree(record + ".tail");
        HWND dialog = Start(LargeTree());
        TypeText("no such name");
        row.search(dialog);
        ASSERT_TRUE(WaitUntil([&] { return Control(dialog, IdSearch).text == "&Cancel"; }, 5000, 5));
        row.open(dialog);
        ASSERT_TRUE(playlisttest::WaitForFile(record + ".tail", kWait));
        EXPECT_EQ(Control(dialog, IdSearch).text, "&Cancel") << "the scan ended before the page was opened";
        EXPECT_EQ(OpenedAddress(record), PLOMAK_HELP_PAGE_ADDRESS);
        EXPECT_TRUE(EndsWith(OpenedAddress(record), "/freeware")) << OpenedAddress(record);
        ASSERT_TRUE(WaitUntil([&] { return !Control(dialog, IdCountLabel).text.empty(); }, 60000, 5));
        EXPECT_EQ(Control(dialog, IdCountLabel).text, "0 / " + std::to_string(kLargeTreeFiles));
        EXPECT_EQ(ExitCode(), 0u);
    }
}

}  // namespace
