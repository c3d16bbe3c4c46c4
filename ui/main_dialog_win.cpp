#include "ui/main_dialog_win.h"

#include "base/path.h"
#include "base/shared_state.h"
#include "ui/decoration_win.h"
#include "ui/dialog_host_win.h"
#include "ui/dialog_template.h"
#include "ui/dpi_win.h"
#include "ui/layout.h"
#include "ui/palette_win.h"

const char kDialogTitle[] = PLOMAK_TITLE;

namespace {

// A caption with the system menu and a minimise box, no sizing border; hidden until the loop runs.
constexpr DWORD kDialogStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_CENTER | DS_SETFONT | DS_NOFAILCREATE |
                               DS_3DLOOK;
static_assert(kDialogStyle == 0x00CA0854);
// The picture is decoration: no stop of the keyboard, so the focus never lands where nothing shows
// it and nothing can be done.
static_assert(CanvasStyle == (WS_CHILD | WS_VISIBLE | SS_OWNERDRAW));
// The link is hit by the mouse and reports clicks: a static control without SS_NOTIFY is
// transparent to it.
static_assert(HelpLinkStyle == (WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOTIFY));
// The folder label shows the folder as named: an ampersand in it is no mnemonic, and a long path
// loses its middle rather than its end.
static_assert(FolderLabelStyle == (WS_CHILD | WS_VISIBLE | SS_LEFT | SS_PATHELLIPSIS | SS_NOPREFIX));
static_assert(FolderLabelStyle == (0x50008000 | SS_NOPREFIX));
// Search shows as the default button from the start: the border, and the state a screen reader
// reads, come from this style.
static_assert(SearchStyle == (WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON));
// Size and place only: no z-order change, no redraw, no activation, no copy of the old bits and
// no WM_WINDOWPOSCHANGING.
constexpr UINT kPlaceFlags =
    SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
static_assert(kPlaceFlags == 0x071C);

// The window size whose client area is the layout's.
SIZE WindowSizeFor(HWND dialog, const DialogLayout& layout) {
    RECT window{}, client{};
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    return {layout.clientWidth + (window.right - window.left) - (client.right - client.left),
            layout.clientHeight + (window.bottom - window.top) - (client.bottom - client.top)};
}

// Sizes the window so that its client area is exactly the layout's and centres it in the work area.
void PlaceDialog(HWND dialog, const DialogLayout& layout) {
    const SIZE size = WindowSizeFor(dialog, layout);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Halves rounded down, also when the window is larger than the work area.
    const auto half = [](int value) { return value >= 0 ? value / 2 : (value - 1) / 2; };
    const int x = half(work.left + work.right - size.cx);
    const int y = half(work.top + work.bottom - size.cy);
    SetWindowPos(dialog, nullptr, x, y, size.cx, size.cy, kPlaceFlags);
}

// The icons at the sizes the system shows them at that DPI; the group holds images up to 256 x 256.
void SetIcons(int dpi) {
    const HINSTANCE module = GetModuleHandleA(nullptr);
    const struct {
        WPARAM which;
        int width;
        int height;
    } icons[] = {
        {ICON_BIG, SystemMetricAtDpi(SM_CXICON, dpi), SystemMetricAtDpi(SM_CYICON, dpi)},
        {ICON_SMALL, SystemMetricAtDpi(SM_CXSMICON, dpi), SystemMetricAtDpi(SM_CYSMICON, dpi)},
    };
    for (const auto& icon : icons) {
        if (auto image = static_cast<HICON>(LoadImageA(module, "AICO", IMAGE_ICON, icon.width, icon.height, 0))) {
            KeepDialogIcon(icon.which, image);
        }
    }
}

// The template's font at the DPI: MS Sans Serif of 8 points at 96, the scalable dialog face at
// any other, at the height where the dialog's fixed captions fit.
HFONT MakeDialogFont(int dpi) {
    LOGFONTA font{};
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = ANSI_CHARSET;
    lstrcpynA(font.lfFaceName, DialogFaceAtDpi(dpi), LF_FACESIZE);
    HDC screen = GetDC(nullptr);
    const auto measure = [&](int characterHeight, std::string_view text) {
        font.lfHeight = -characterHeight;
        TextExtent extent{0, 0};
        UniqueGdi trial(CreateFontIndirectA(&font));
        if (screen && trial) {
            ScopedSelect select(screen, trial.get());
            SIZE size{};
            GetTextExtentPoint32A(screen, text.data(), static_cast<int>(text.size()), &size);
            TEXTMETRICA metrics{};
            GetTextMetricsA(screen, &metrics);
            extent = {size.cx, metrics.tmHeight};
        }
        return extent;
    };
    font.lfHeight = -DialogFontHeightAtDpi(dpi, measure);
    if (screen) {
        ReleaseDC(nullptr, screen);
    }
    return CreateFontIndirectA(&font);
}

// The dialog manager's font where it is the one the layout needs, else one made for the DPI.
void ChooseDialogFont(int dpi) {
    LOGFONTA made{};
    if (!DialogFont() || !GetObjectA(DialogFont(), sizeof made, &made) ||
        made.lfHeight != -ScaleToDpi(DialogFontHeight, dpi) || lstrcmpiA(made.lfFaceName, DialogFaceAtDpi(dpi)) != 0) {
        UseDialogFont(MakeDialogFont(dpi));
    }
}

void PlaceControls(HWND dialog, const DialogLayout& layout) {
    for (const LaidOutControl& control : layout.controls) {
        if (HWND window = GetDlgItem(dialog, control.id)) {
            SetWindowPos(window, nullptr, control.rect.left, control.rect.top, control.rect.Width(),
                         control.rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
    }
}

}  // namespace

void AddTableControl(int id, const std::string& text, const std::vector<std::string>& items) {
    const DialogLayout layout = LayoutAtDpi(MainDialogDpi);
    for (const ControlEntry& entry : Controls) {
        if (entry.id != id) {
            continue;
        }
        const PixelRect rect = layout.RectOf(id);
        AddControl({.kind = entry.kind, .id = id, .text = text.empty() ? std::string(entry.caption) : text,
                    .x = rect.left, .y = rect.top, .width = rect.Width(), .height = rect.Height(),
                    .style = entry.style, .items = items});
        return;
    }
}

void RescaleMainDialog(HWND dialog, int dpi, const RECT& suggested) {
    if (!dialog || dialog != MainDialog || dpi <= 0) {
        return;
    }
    MainDialogDpi = dpi;
    const DialogLayout layout = LayoutAtDpi(dpi);
    UseDialogFont(MakeDialogFont(dpi));
    // The suggested rectangle is the window scaled as the system scales its frame; the client
    // area is then made the layout's exactly, wherever the frame did not scale alike.
    SetWindowPos(dialog, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    const SIZE size = WindowSizeFor(dialog, layout);
    SetWindowPos(dialog, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    PlaceControls(dialog, layout);
    SetIcons(dpi);
    RemakeCanvasSurfaces();
    RedrawDecoration();
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void UsePalette(HWND dialog, const Palette& palette) {
    if (SetDialogPalette(palette) && dialog) {
        RedrawDecoration();
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

HWND BuildMainDialog() {
    const std::vector<std::uint8_t> dialogTemplate = BuildDialogTemplate(
        {kDialogStyle, ClientWidth, ClientHeight, " ", 8, FW_NORMAL, FALSE, ANSI_CHARSET, "MS Sans Serif"});
    HWND dialog = CreateHostDialog(dialogTemplate.data());
    if (!dialog) {
        return nullptr;
    }
    LeaveDpiChangesToProgram(dialog);
    MainDialogDpi = WindowDpi(dialog);
    const DialogLayout layout = LayoutAtDpi(MainDialogDpi);
    ChooseDialogFont(MainDialogDpi);
    PlaceDialog(dialog, layout);
    SetWindowTextA(dialog, kDialogTitle);
    SetIcons(MainDialogDpi);

    const std::string folder(WithoutTrailingBackslashes(SearchRoot));
    // The term box comes once the history is read.
    for (const ControlEntry& entry : Controls) {
        if (entry.id == IdTermBox) {
            continue;
        }
        AddTableControl(entry.id, entry.id == IdFolderLabel ? folder : std::string());
        // The labels lie on the picture.
        if (entry.id == IdFoundLabel || entry.id == IdCountLabel || entry.id == IdFolderLabel) {
            SetControlColours(entry.id, DefaultColour, TransparentColour);
        }
    }
    // The dialog manager's default is Search: it gives Search the default look back whenever the
    // focus leaves another push button for a control that is none (the term box).
    SendMessageA(dialog, DM_SETDEFID, IdSearch, 0);
    // The link's colour, and the picture's, once it is drawn.
    TakeSystemPalette();
    return dialog;
}
