#include "ui/main_dialog_win.h"

#include "base/path.h"
#include "base/shared_state.h"
#include "ui/dialog_host_win.h"
#include "ui/dialog_template.h"

const char kDialogTitle[] = "plomak (quellaby)";

namespace {

// A caption with the system menu and a minimise box, no sizing border; hidden until the loop runs.
constexpr DWORD kDialogStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_CENTER | DS_SETFONT | DS_NOFAILCREATE |
                               DS_3DLOOK;
static_assert(kDialogStyle == 0x00CA0854);
// The link is hit by the mouse and reports clicks: a static control without SS_NOTIFY is
// transparent to it.
constexpr DWORD kHelpLinkStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOTIFY;
static_assert(kHelpLinkStyle == 0x50000100);
// The folder label shows the folder as named: an ampersand in it is no mnemonic, and a long path
// loses its middle rather than its end.
constexpr DWORD kFolderLabelStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_PATHELLIPSIS | SS_NOPREFIX;
static_assert(kFolderLabelStyle == (0x50008000 | SS_NOPREFIX));
// Size and place only: no z-order change, no redraw, no activation, no copy of the old bits and
// no WM_WINDOWPOSCHANGING.
constexpr UINT kPlaceFlags =
    SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
static_assert(kPlaceFlags == 0x071C);

// Sizes the window so that its client area is exactly ClientWidth x ClientHeight and centres it in
// the work area.
void PlaceDialog(HWND dialog) {
    RECT window{}, client{};
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    const int width = ClientWidth + (window.right - window.left) - (client.right - client.left);
    const int height = ClientHeight + (window.bottom - window.top) - (client.bottom - client.top);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Halves rounded down, also when the window is larger than the work area.
    const auto half = [](int value) { return value >= 0 ? value / 2 : (value - 1) / 2; };
    const int x = half(work.left + work.right - width);
    const int y = half(work.top + work.bottom - height);
    SetWindowPos(dialog, nullptr, x, y, width, height, kPlaceFlags);
}

void SetIcons() {
    const HINSTANCE module = GetModuleHandleA(nullptr);
    if (auto big = static_cast<HICON>(LoadImageA(module, "AICO", IMAGE_ICON, 32, 32, 0))) {
        KeepDialogIcon(ICON_BIG, big);
    }
    if (auto small = static_cast<HICON>(LoadImageA(module, "AICO", IMAGE_ICON, 16, 16, 0))) {
        KeepDialogIcon(ICON_SMALL, small);
    }
}

}  // namespace

HWND BuildMainDialog() {
    const std::vector<std::uint8_t> dialogTemplate = BuildDialogTemplate(
        {kDialogStyle, ClientWidth, ClientHeight, " ", 8, FW_NORMAL, FALSE, ANSI_CHARSET, "MS Sans Serif"});
    HWND dialog = CreateHostDialog(dialogTemplate.data());
    if (!dialog) {
        return nullptr;
    }
    PlaceDialog(dialog);
    SetWindowTextA(dialog, kDialogTitle);
    SetIcons();

    const std::string folder(WithoutTrailingBackslashes(SearchRoot));
    AddControl({.kind = ControlKind::Canvas, .id = IdCanvas, .x = 0, .y = 0, .width = ClientWidth,
                .height = ClientHeight});
    AddControl({.kind = ControlKind::Label, .id = IdFoundLabel, .x = 18, .y = 62, .width = 70, .height = 20});
    SetControlColours(IdFoundLabel, DefaultColour, TransparentColour);
    AddControl({.kind = ControlKind::Label, .id = IdCountLabel, .x = 88, .y = 57, .width = 182, .height = 20});
    SetControlColours(IdCountLabel, DefaultColour, TransparentColour);
    AddControl({.kind = ControlKind::Label, .id = IdHelpLink, .text = "[?]", .x = 75, .y = 91, .width = 14,
                .height = 20, .style = kHelpLinkStyle});
    SetControlColours(IdHelpLink, 0xFF0000, TransparentColour);
    AddControl({.kind = ControlKind::Label, .id = IdFolderLabel, .text = folder, .x = 22, .y = 12, .width = 240,
                .height = 14, .style = kFolderLabelStyle});
    SetControlColours(IdFolderLabel, DefaultColour, TransparentColour);
    AddControl({.kind = ControlKind::Button, .id = IdSearch, .text = "&Search", .x = 94, .y = 88, .width = 80,
                .height = 22});
    AddControl({.kind = ControlKind::Button, .id = IdExit, .text = "E&xit", .x = 182, .y = 88, .width = 80,
                .height = 22});
    return dialog;
}
