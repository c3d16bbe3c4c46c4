#pragma once
// The main dialog's controls, each once: id, kind, caption, style and rectangle at 96 DPI, in
// creation order. The dialog is built from this table, laid out from it, its font fitted to its
// captions, and the search shows its captions. Styles are plain numbers here; the Win32 code that
// uses them checks each against the system's constants.
#include "ui/client_size.h"
#include "ui/control_kind.h"

#include <array>
#include <cstdint>
#include <string_view>

// Client coordinates; right and bottom lie just outside, as in a Win32 RECT.
struct PixelRect {
    int left;
    int top;
    int right;
    int bottom;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const PixelRect&) const = default;
};

constexpr int IdSearch = 1;  // the dialog manager's IDOK: Enter
constexpr int IdExit = 2;    // IDCANCEL: Esc
constexpr int IdCanvas = 88;
constexpr int IdTermBox = 99;
constexpr int IdFoundLabel = 100;
constexpr int IdCountLabel = 101;
constexpr int IdHelpLink = 102;
constexpr int IdFolderLabel = 103;

// Captions as set, with their mnemonic ampersands.
constexpr char SearchCaption[] = "&Search";
constexpr char CancelCaption[] = "&Cancel";  // the Search button's while a scan runs
constexpr char ExitCaption[] = "E&xit";
constexpr char HelpLinkCaption[] = "[?]";
constexpr char FoundCaption[] = "Files found:";  // the found label's once the count shows

// The picture is decoration: no stop of the keyboard (WS_CHILD | WS_VISIBLE | SS_OWNERDRAW).
constexpr std::uint32_t CanvasStyle = 0x5000000D;
// The link is hit by the mouse and reports clicks (WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOTIFY).
constexpr std::uint32_t HelpLinkStyle = 0x50000100;
// The folder as named, a long path losing its middle (WS_CHILD | WS_VISIBLE | SS_LEFT |
// SS_PATHELLIPSIS | SS_NOPREFIX).
constexpr std::uint32_t FolderLabelStyle = 0x50008080;
// Search is the default button from the start, as Enter makes it (WS_CHILD | WS_VISIBLE |
// WS_TABSTOP | BS_DEFPUSHBUTTON).
constexpr std::uint32_t SearchStyle = 0x50010001;

struct ControlEntry {
    int id;
    ControlKind kind;
    std::string_view caption;  // the text it is created with; the folder label's is the folder
    std::uint32_t style;       // 0: the kind's default
    PixelRect at96;            // left, top, right, bottom
};

// The canvas, the labels and the buttons, then the term box, made once the history is read, whose
// height includes its drop-down list: that list opens below the client area.
constexpr int ControlCount = 8;
constexpr std::array<ControlEntry, ControlCount> Controls = {{
    {IdCanvas, ControlKind::Canvas, "", CanvasStyle, {0, 0, ClientWidth, ClientHeight}},
    {IdFoundLabel, ControlKind::Label, "", 0, {18, 62, 88, 82}},
    {IdCountLabel, ControlKind::Label, "", 0, {88, 57, 270, 77}},
    {IdHelpLink, ControlKind::Label, HelpLinkCaption, HelpLinkStyle, {75, 91, 89, 111}},
    {IdFolderLabel, ControlKind::Label, "", FolderLabelStyle, {22, 12, 262, 26}},
    {IdSearch, ControlKind::Button, SearchCaption, SearchStyle, {94, 88, 174, 110}},
    {IdExit, ControlKind::Button, ExitCaption, 0, {182, 88, 262, 110}},
    {IdTermBox, ControlKind::ComboBox, "", 0, {18, 32, 262, 152}},
}};
