// The real program started the ways a user starts it: no argument, a folder, odd tails.
#include "tests/e2e/driver_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace e2e;

// Runs the built program from outside, as a separate process. The first four tests go the same
// way: start it with a command line tail, find its window by process id, compare what the window
// shows, close it and expect exit code 0. Where a test loops over several tails, it waits for one
// run to exit before it starts the next. The last test starts nothing and reads the resources out
// of the executable file.
constexpr DWORD kWait = 15000;

// Compared with the whole text of the box, so the CR LF breaks and the backslash before the
// closing quote of the sample path count too.
const char kUsage[] =
    "Usage: \r\n\r\n- By command line:\r\nplomak \"C:\\Video\\Target\\\"\r\n\r\n"
    "- or drag & drop a folder onto this executable";

class StartTest : public ::testing::Test {
protected:
    TempDir temp;
    // Its initializer uses temp, so temp must stay declared above it. GoogleTest builds a new
    // fixture for each test, so no folder or program passes from one test to the next.
    Program program{temp.Sub("bin")};
};

TEST_F(StartTest, UsageBoxForTailsWithoutFolder) {
    // Nothing at all, blanks alone, and four quote characters with nothing between them: none of
    // them names a folder.
    const char* tails[] = {"", "    ", "\"\"\"\""};
    for (const char* tail : tails) {
        SCOPED_TRACE(std::string("tail [") + tail + "]");
        ASSERT_TRUE(program.Start(tail));
        HWND box = WaitForTopWindow(program.Pid(), "#32770", "plomak (quellaby)", kWait);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), kUsage);
        // One OK button, no other button.
        int buttons = 0;
        bool icon = false;
        for (HWND child : Children(box)) {
            const std::string cls = ClassOf(child);
            if (_stricmp(cls.c_str(), "Button") == 0) {
                ++buttons;
            }
            // The static type is a number in the low bits of the style, not a flag, so it is
            // masked out before the comparison. The text of a message box is a Static too, and
            // only the type tells the icon from it.
            if (_stricmp(cls.c_str(), "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                icon = true;
            }
        }
        EXPECT_EQ(buttons, 1);
        EXPECT_TRUE(icon);
        EXPECT_NE(GetDlgItem(box, IDOK), nullptr);
        DismissMessageBox(box);
        // Starts at a value other than 0, so that an exit code that was never filled in cannot
        // pass for success.
        DWORD code = 99;
        ASSERT_TRUE(program.WaitExit(kWait, &code));
        EXPECT_EQ(code, 0u);
    }
}

struct ControlRow {
    int id;
    const char* className;
    const char* text;
    RECT rect;
    DWORD style;
};

TEST_F(StartTest, FolderOpensTheDialogLaidOutExactly) {
    // An ampersand in the folder name is shown as it is.
    const std::string folder = temp.Sub("Tom & Jerry", true);
    // The tail ends in two backslashes and a quote. The label row below expects the bare folder
    // path, so the quotes and both backslashes must be gone by the time it is shown.
    ASSERT_TRUE(program.Start("\"" + folder + "\\\\\""));
    HWND dialog = WaitForMainDialog(program.Pid());
    ASSERT_NE(dialog, nullptr);

    const RECT client = ClientSize(dialog);
    EXPECT_EQ(client.right, 280);
    EXPECT_EQ(client.bottom, 120);
    RECT window{}, work{};
    GetWindowRect(dialog, &window);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Centred in the work area, which leaves out the taskbar, and by the outer size with caption
    // and borders. With a work area from 0 to 1920 and a window 286 wide, left is (1920 - 286) / 2
    // = 817.
    EXPECT_EQ(window.left, (work.left + work.right - (window.right - window.left)) / 2);
    EXPECT_EQ(window.top, (work.top + work.bottom - (window.bottom - window.top)) / 2);
    const DWORD dialogStyle = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    // The mask also names the maximize box and the sizing frame, which the expected value lacks,
    // so the comparison fails if either is present.
    EXPECT_EQ(dialogStyle & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
              static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));

    // Rectangles are left, top, right, bottom in client coordinates: the search button runs from
    // 94 to 174 and is 80 wide. The folder row points into the string above, which must outlive
    // the table.
    const ControlRow rows[] = {
        {88, "Static", "", {0, 0, 280, 120}, 0x5000000D},  // no tab stop
        {100, "Static", "", {18, 62, 88, 82}, 0x50000000},
        {101, "Static", "", {88, 57, 270, 77}, 0x50000000},
        {102, "Static", "[?]", {75, 91, 89, 111}, 0x50000100},
        {103, "Static", folder.c_str(), {22, 12, 262, 26}, 0x50008080},
        {1, "Button", "&Search", {94, 88, 174, 110}, 0x50010001},  // the default button
        {2, "Button", "E&xit", {182, 88, 262, 110}, 0x50010000},
    };
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.id);
        const ControlInfo c = Control(dialog, row.id);
        ASSERT_NE(c.window, nullptr);
        EXPECT_EQ(_stricmp(c.className.c_str(), row.className), 0) << c.className;
        EXPECT_EQ(c.text, row.text);
        EXPECT_EQ(c.rect.left, row.rect.left);
        EXPECT_EQ(c.rect.top, row.rect.top);
        EXPECT_EQ(c.rect.right, row.rect.right);
        EXPECT_EQ(c.rect.bottom, row.rect.bottom);
        // The whole style word is compared, so one extra or missing bit fails; hex in the message
        // matches the way the table is written.
        EXPECT_EQ(c.style, row.style) << std::hex << c.style;
        EXPECT_EQ(c.exStyle, 0u);
        EXPECT_TRUE(c.enabled);
        EXPECT_TRUE(c.visible);
        // Every control shows the dialog's font.
        EXPECT_EQ(SendMessageA(c.window, WM_GETFONT, 0, 0), SendMessageA(dialog, WM_GETFONT, 0, 0));
    }

    // Not while the delayed start makes the term box and moves the focus into it: a focus that
    // moves between the button's press and its release takes the click with it.
    ASSERT_TRUE(WaitUntil([&] { return GetDlgItem(dialog, IdTermBox) != nullptr; }, kWait));
    ClickControl(dialog, IdExit);
    DWORD code = 99;
    ASSERT_TRUE(program.WaitExit(kWait, &code));
    EXPECT_EQ(code, 0u);
}

TEST_F(StartTest, CloseBoxAndAltF4EndWithZero) {
    const std::string folder = temp.Sub("films", true);
    for (bool altF4 : {false, true}) {
        SCOPED_TRACE(altF4 ? "Alt+F4" : "close box");
        ASSERT_TRUE(program.Start(folder));
        HWND dialog = WaitForMainDialog(program.Pid());
        ASSERT_NE(dialog, nullptr);
        if (altF4) {
            // Must come before the key press, because keyboard input goes to the foreground
            // window.
            BringToFront(dialog);
            PressKeyWithAlt(VK_F4);
        } else {
            // What the close box sends.
            PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        DWORD code = 99;
        ASSERT_TRUE(program.WaitExit(kWait, &code));
        EXPECT_EQ(code, 0u);
    }
}

TEST_F(StartTest, OddTailsOpenTheDialogOnThatText) {
    // With "C:\" in front the tail is 32003 characters. Windows allows 32767 for a command line,
    // terminator included, which leaves 764 for the program's path and whatever else stands before
    // the tail.
    const std::string longName(32000, 'x');
    struct Row {
        std::string tail;
        std::string label;
    };
    // The label keeps case and a trailing blank. Of two quoted paths only the outermost quotes go,
    // so "A" "B" shows as A" "B. The third row also carries a byte outside ASCII through
    // unchanged.
    const Row rows[] = {
        {"/BACKUP", "/BACKUP"},
        {"/backup ", "/backup "},
        {"\"" + temp.Path() + "\\Caf\xE9\" \"" + temp.Path() + "\\B\"", temp.Path() + "\\Caf\xE9\" \"" + temp.Path() + "\\B"},
        {"C:\\" + longName, "C:\\" + longName},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tail.substr(0, 60));
        ASSERT_TRUE(program.Start(row.tail));
        HWND dialog = WaitForMainDialog(program.Pid());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Control(dialog, IdFolderLabel).text, row.label);
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        DWORD code = 99;
        ASSERT_TRUE(program.WaitExit(kWait, &code));
        EXPECT_EQ(code, 0u);
    }
}

TEST_F(StartTest, ResourcesHoldTheIconAndTheManifest) {
    // Mapped as data only: no code of the program runs and its imports are not loaded.
    HMODULE module = LoadLibraryExA(program.ExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    HRSRC group = FindResourceA(module, "AICO", MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    ASSERT_NE(dir, nullptr);
    // The group starts with three 16-bit words, the third being the image count, low byte first;
    // the entries follow at byte 6. An entry has one byte each for width and height, too small for
    // 256, which is therefore stored as 0.
    EXPECT_EQ(dir[4] | (dir[5] << 8), 1);  // one image
    const BYTE* entry = dir + 6;
    EXPECT_EQ(entry[0], 0);                  // width 256
    EXPECT_EQ(entry[1], 0);                  // height 256
    EXPECT_EQ(entry[6] | (entry[7] << 8), 32);  // bits per pixel

    HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(manifest, nullptr);
    // The resource has no terminating zero, so its length comes from SizeofResource.
    const std::string text(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                           SizeofResource(module, manifest));
    EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(text.find("version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(text.find("processorArchitecture=\"x86\""), std::string::npos);
    // Per-monitor awareness, version 2 where Windows 10 knows it; per monitor or system-wide before.
    EXPECT_NE(text.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                        "PerMonitorV2, PerMonitor</dpiAwareness>"),
              std::string::npos);
    EXPECT_NE(text.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>"),
              std::string::npos);
    // Comes last, since dir and entry point into the mapped file.
    FreeLibrary(module);
}

}  // namespace
