#pragma once
// Forms of a folder a user or a script passes, each with the absolute folder the system makes of
// it (GetFullPathNameW, ending in one backslash) in kFormsDirectory. The portable rule
// (AbsoluteFolder) is held to these rows natively, and the system to them under Wine.
//
// The current directory is on Z:, Wine's drive for the Unix root: Wine takes a folder that starts
// with "/" for a Unix path, Windows for one from the root of the current drive, and on Z: the two
// are one folder.

namespace rootforms {

constexpr const char* kFormsDirectory = "Z:\\tmp\\plomak root forms\\work";

struct RootForm {
    const char* folder;
    const char* full;
};

constexpr RootForm kRootForms[] = {
    // Forward slashes, as scripts, PowerShell and shells of other systems pass them.
    {"C:/users/root/Music/Collection", "C:\\users\\root\\Music\\Collection\\"},
    {"C:/users/root/Music/Collection/", "C:\\users\\root\\Music\\Collection\\"},
    {"D:/Films\\", "D:\\Films\\"},
    {"C:\\x//y\\\\z", "C:\\x\\y\\z\\"},
    {"C:/Caf\xE9/x", "C:\\Caf\xE9\\x\\"},
    // The current drive's root.
    {"/users/root/Music", "Z:\\users\\root\\Music\\"},
    {"\\users\\root\\Music\\", "Z:\\users\\root\\Music\\"},
    {"\\", "Z:\\"},
    // Shares.
    {"//server/share/x/", "\\\\server\\share\\x\\"},
    {"\\\\server\\share\\x\\..\\..\\..", "\\\\server\\share\\"},
    {"//server/share/a/./b/../c", "\\\\server\\share\\a\\c\\"},
    // Relative to the current directory, "." and "..".
    {".", "Z:\\tmp\\plomak root forms\\work\\"},
    {"..", "Z:\\tmp\\plomak root forms\\"},
    {".\\a\\..\\b", "Z:\\tmp\\plomak root forms\\work\\b\\"},
    {"trees/basic", "Z:\\tmp\\plomak root forms\\work\\trees\\basic\\"},
    {"..\\..\\..\\..\\..\\x", "Z:\\x\\"},
    {"C:\\x\\.\\y\\..\\z\\", "C:\\x\\z\\"},
    {"C:\\x\\..\\..\\..", "C:\\"},
    // A drive with no separator: the current directory on its own drive, else that drive's own
    // current folder, which is its root while the process has been told none.
    {"z:music", "Z:\\tmp\\plomak root forms\\work\\music\\"},
    {"Z:", "Z:\\tmp\\plomak root forms\\work\\"},
    {"D:music/x", "D:\\music\\x\\"},
    {"D:", "D:\\"},
};

}  // namespace rootforms
