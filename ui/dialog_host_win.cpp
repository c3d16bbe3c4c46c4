#include "ui/dialog_host_win.h"

#include "ui/scale.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <optional>

HWND MainDialog = nullptr;
int MainDialogDpi = BaseDpi;

namespace {

struct ControlRecord {
    std::optional<ControlKind> kind;  // none for the dialog's own record
    int id = 0;
    HWND window = nullptr;
    std::optional<LONG> foreground;
    std::optional<LONG> background;
    UniqueGdi brush;  // solid brush of an explicit background colour
    std::unique_ptr<CanvasSurface> surface;
    UniqueIcon bigIcon;
    UniqueIcon smallIcon;
};

std::vector<std::unique_ptr<ControlRecord>> Records;
HFONT TheDialogFont = nullptr;
UniqueGdi OwnDialogFont;  // the font UseDialogFont gave; the dialog manager's is its own
DialogHandler Handler = nullptr;
HWND ActiveDialog = nullptr;

ControlRecord* RecordOfWindow(HWND window) {
    for (auto& record : Records) {
        if (record->window == window) {
            return record.get();
        }
    }
    return nullptr;
}

ControlRecord* RecordOfId(int id) {
    for (auto& record : Records) {
        if (record->kind && record->id == id) {
            return record.get();
        }
    }
    return nullptr;
}

// The edit field and the drop-down list of a combo box use the combo box's record.
ControlRecord* RecordOfColourSender(HWND sender) {
    if (ControlRecord* own = RecordOfWindow(sender)) {
        return own;
    }
    for (auto& record : Records) {
        if (record->kind != ControlKind::ComboBox) {
            continue;
        }
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (GetParent(sender) == record->window ||
            (GetComboBoxInfo(record->window, &info) && (info.hwndList == sender || info.hwndItem == sender))) {
            return record.get();
        }
    }
    return nullptr;
}

struct KindInfo {
    const char* windowClass;
    DWORD defaultStyle;
    DWORD alwaysAdded;
};

constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
static_assert(kButtonStyle == 0x50010000);
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_LEFT;
static_assert(kLabelStyle == 0x50000000);
constexpr DWORD kCanvasStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_OWNERDRAW;
static_assert(kCanvasStyle == 0x5001000D);
// CBS_SORT: the list shows the items in the system's sorted order, not in the order added.
constexpr DWORD kComboBoxStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_SORT;
static_assert(kComboBoxStyle == 0x50010102);

KindInfo InfoOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button: return {"BUTTON", kButtonStyle, WS_CHILD | WS_VISIBLE};
    case ControlKind::Label: return {"STATIC", kLabelStyle, WS_CHILD | WS_VISIBLE};
    case ControlKind::Canvas: return {"STATIC", kCanvasStyle, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW};
    case ControlKind::ComboBox: return {"COMBOBOX", kComboBoxStyle, WS_CHILD | WS_VISIBLE};
    }
    return {"STATIC", 0, WS_CHILD | WS_VISIBLE};
}

struct SysColours {
    int foreground;
    int background;
};

std::optional<SysColours> DefaultColoursOf(UINT message) {
    switch (message) {
    case WM_CTLCOLORMSGBOX: return SysColours{COLOR_MENUTEXT, COLOR_MENU};
    case WM_CTLCOLOREDIT: return SysColours{COLOR_WINDOWTEXT, COLOR_WINDOW};
    case WM_CTLCOLORLISTBOX: return SysColours{COLOR_WINDOWTEXT, COLOR_WINDOW};
    case WM_CTLCOLORBTN: return SysColours{COLOR_BTNTEXT, COLOR_BTNFACE};
    case WM_CTLCOLORDLG: return SysColours{COLOR_WINDOWTEXT, COLOR_BTNFACE};
    case WM_CTLCOLORSCROLLBAR: return SysColours{COLOR_WINDOWTEXT, COLOR_SCROLLBAR};
    case WM_CTLCOLORSTATIC: return SysColours{COLOR_WINDOWTEXT, COLOR_BTNFACE};
    default: return std::nullopt;
    }
}

INT_PTR RealiseColours(HDC dc, HWND sender, SysColours defaults) {
    ControlRecord* record = RecordOfColourSender(sender);
    if (!record || !record->foreground) {
        return 0;
    }
    const LONG fg = *record->foreground;
    SetTextColor(dc, fg == DefaultColour ? GetSysColor(defaults.foreground) : static_cast<COLORREF>(fg));
    const LONG bg = record->background.value_or(DefaultColour);
    if (bg == TransparentColour) {
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    if (bg == DefaultColour) {
        SetBkColor(dc, GetSysColor(defaults.background));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(defaults.background));
    }
    SetBkColor(dc, static_cast<COLORREF>(bg));
    return reinterpret_cast<INT_PTR>(record->brush.get());
}

INT_PTR HostDefaults(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto defaults = DefaultColoursOf(message)) {
        return RealiseColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), *defaults);
    }
    switch (message) {
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        ControlRecord* record = item ? RecordOfWindow(item->hwndItem) : nullptr;
        if (record && record->kind == ControlKind::Canvas) {
            PaintCanvas(record->surface.get(), *item);
            return TRUE;
        }
        return FALSE;
    }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            EndMainDialog();
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        // The dialog manager would post an IDCANCEL command; closing is the program's own business.
        return TRUE;
    case WM_GETFONT:
        // The dialog manager keeps the font it made from the template and takes no other; the
        // dialog answers with the one its controls show.
        if (OwnDialogFont && dialog == MainDialog) {
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(TheDialogFont));
            return TRUE;
        }
        return FALSE;
    case WM_NCDESTROY:
        Records.clear();
        if (dialog == MainDialog) {
            MainDialog = nullptr;
            // The controls are gone by now: nothing shows the font any more.
            TheDialogFont = nullptr;
            OwnDialogFont.reset();
        }
        if (ActiveDialog == dialog) {
            ActiveDialog = nullptr;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK HostDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
        case WM_INITDIALOG:
            return FALSE;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE) {
                ActiveDialog = dialog;
            } else if (LOWORD(wParam) == WA_INACTIVE) {
                ActiveDialog = nullptr;
            }
            return FALSE;
        default:
            break;
        }
        if (Handler) {
            if (const INT_PTR result = Handler(dialog, message, wParam, lParam)) {
                return result;
            }
        }
        return HostDefaults(dialog, message, wParam, lParam);
    } catch (...) {
        return FALSE;
    }
}

// A control that wants all keys gets every key message, mnemonics included. Wine's
// IsDialogMessage still acts on Alt+letter for such a control; Windows leaves it to the control.
bool TakenByDialog(HWND dialog, MSG& msg) {
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && msg.hwnd &&
        (SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) & DLGC_WANTALLKEYS)) {
        return false;
    }
    return IsDialogMessageW(dialog, &msg) != FALSE;
}

// Takes the next message of the thread, offers it to the keyboard handling of keysDialog (when that
// window still exists), else translates and dispatches it; with none waiting, sleeps 1 ms if asked.
// Answers whether it took one.
// Messages are taken in their wide form: a typed character then reaches the edit field as it was
// typed, where the ANSI form would carry it through the code page (a UTF-8 letter does not fit
// the one character of an ANSI WM_CHAR).
bool TakeOneMessage(HWND keysDialog, bool sleepWhenIdle) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (sleepWhenIdle) {
            Sleep(1);
        }
        return false;
    }
    if (!keysDialog || !IsWindow(keysDialog) || !TakenByDialog(keysDialog, msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

// The window through which another apartment's calls reach this thread's objects (a message-only
// window of COM's), or null while this thread has none.
HWND ApartmentWindow() {
    const DWORD thread = GetCurrentThreadId();
    for (HWND window = FindWindowExA(HWND_MESSAGE, nullptr, "OleMainThreadWndClass", nullptr); window;
         window = FindWindowExA(HWND_MESSAGE, window, "OleMainThreadWndClass", nullptr)) {
        if (GetWindowThreadProcessId(window, nullptr) == thread) {
            return window;
        }
    }
    return nullptr;
}

// How long at most a call of another apartment waits during the pause.
constexpr DWORD kApartmentLookMs = 10;

}  // namespace

HWND CreateHostDialog(const void* dialogTemplate) {
    Records.clear();
    MainDialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), static_cast<LPCDLGTEMPLATEA>(dialogTemplate),
                                            nullptr, HostDialogProc, 0);
    if (!MainDialog) {
        return nullptr;
    }
    auto record = std::make_unique<ControlRecord>();
    record->window = MainDialog;
    Records.push_back(std::move(record));
    TheDialogFont = reinterpret_cast<HFONT>(SendMessageA(MainDialog, WM_GETFONT, 0, 0));
    return MainDialog;
}

HFONT DialogFont() { return TheDialogFont; }

void UseDialogFont(HFONT font) {
    if (!font) {
        return;
    }
    UniqueGdi made(font);
    if (!MainDialog) {
        return;
    }
    const HFONT previous = TheDialogFont;
    for (auto& record : Records) {
        if (record->kind &&
            reinterpret_cast<HFONT>(SendMessageA(record->window, WM_GETFONT, 0, 0)) == previous) {
            SendMessageA(record->window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
    }
    TheDialogFont = font;
    OwnDialogFont = std::move(made);
}

void RemakeCanvasSurfaces() {
    for (auto& record : Records) {
        if (record->kind == ControlKind::Canvas) {
            record->surface.reset();
            record->surface = MakeCanvasSurface(record->window, MainDialogDpi);
        }
    }
}

CanvasSurface* SurfaceOfCanvas(HWND canvas) {
    ControlRecord* record = canvas ? RecordOfWindow(canvas) : nullptr;
    return record && record->kind == ControlKind::Canvas ? record->surface.get() : nullptr;
}

void KeepDialogIcon(WPARAM which, HICON icon) {
    if (!MainDialog || !icon) {
        return;
    }
    ControlRecord* record = RecordOfWindow(MainDialog);
    SendMessageA(MainDialog, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    if (record) {
        (which == ICON_BIG ? record->bigIcon : record->smallIcon).reset(icon);
    }
}

void AddControl(const ControlDefinition& definition) {
    const KindInfo info = InfoOf(definition.kind);
    const DWORD fullStyle = (definition.style == 0 ? info.defaultStyle : definition.style) | info.alwaysAdded;
    HWND control = CreateWindowExA(definition.extendedStyle, info.windowClass, definition.text.c_str(), fullStyle,
                                   definition.x, definition.y, definition.width, definition.height, MainDialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(definition.id)),
                                   GetModuleHandleA(nullptr), nullptr);
    if (!control) {
        return;
    }
    auto record = std::make_unique<ControlRecord>();
    record->kind = definition.kind;
    record->id = definition.id;
    record->window = control;
    ControlRecord* made = record.get();
    Records.push_back(std::move(record));
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(TheDialogFont), TRUE);
    if (definition.kind == ControlKind::ComboBox) {
        for (const std::string& item : definition.items) {
            if (item.empty()) {
                break;
            }
            SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        }
    }
    if (definition.kind == ControlKind::Canvas) {
        made->surface = SetUpCanvas(control, MainDialogDpi);
    }
}

void SetControlColours(int id, LONG foreground, LONG background) {
    ControlRecord* record = RecordOfId(id);
    if (!record) {
        return;
    }
    const LONG fg = foreground < 0 ? DefaultColour : static_cast<LONG>(foreground & 0xFFFFFF);
    LONG bg = background;
    if (bg < 0) {
        bg = bg == TransparentColour ? TransparentColour : DefaultColour;
    } else {
        bg &= 0xFFFFFF;
    }
    record->foreground = fg;
    if (record->background != bg) {
        record->brush.reset(bg >= 0 ? CreateSolidBrush(static_cast<COLORREF>(bg)) : nullptr);
    }
    record->background = bg;
}

void RunMainDialog(DialogHandler handler, IdleWork* idle) {
    handler(MainDialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(MainDialog), 0);
    RECT client{};
    if (MainDialog) {
        GetClientRect(MainDialog, &client);
    }
    handler(MainDialog, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (!MainDialog) {
        return;
    }
    Handler = handler;
    const HWND dialog = MainDialog;
    ShowWindow(dialog, SW_SHOW);
    while (IsWindow(dialog)) {
        if (TakeOneMessage(dialog, false) || (idle && idle->IdleStep())) {
            continue;
        }
        // Nothing to do until the next message: the thread sleeps in the system until one comes
        // (input, a posted or sent message, a timer, a paint), which the loop then takes.
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    Handler = nullptr;
}

void EndMainDialog() {
    const HWND dialog = MainDialog;
    if (!dialog) {
        return;
    }
    SendMessageA(dialog, WM_CLOSE, 0, 0);
    DestroyWindow(dialog);
}

void PumpOneMessage() { TakeOneMessage(ActiveDialog, true); }

void PumpOneMessageNoSleep() { TakeOneMessage(ActiveDialog, false); }

void PauseAnsweringQueries(DWORD milliseconds) {
    const HWND apartment = ApartmentWindow();
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        const DWORD left = static_cast<DWORD>(end - now);
        MsgWaitForMultipleObjectsEx(0, nullptr, apartment ? std::min(left, kApartmentLookMs) : left, QS_SENDMESSAGE, 0);
        MSG msg;
        // Sent messages are handled inside PeekMessage; it takes none of the posted ones here.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        while (apartment && PeekMessageW(&msg, apartment, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) {
            DispatchMessageW(&msg);
        }
    }
}
