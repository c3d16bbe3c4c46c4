#include "ui/accessibility_win.h"

#include "base/ansi_win.h"
#include "base/failure_note_win.h"
#include "ui/control_table.h"

#include <commctrl.h>
#include <initguid.h>
#include <oleacc.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// UI Automation's live setting, as the annotation service takes it (a VT_I4 property).
// {C12BCD8E-2A8E-4950-8AE7-3625111D58EB}
const GUID kLiveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kLivePolite = 1;
constexpr LONG kLiveAssertive = 2;

// UiaRaiseNotificationEvent (Windows 10 version 1709 and later), which mingw does not declare.
constexpr int kNotificationActionCompleted = 2;        // NotificationKind_ActionCompleted
constexpr int kNotificationImportantMostRecent = 1;    // NotificationProcessing_ImportantMostRecent
using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
using RaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, int, int, BSTR, BSTR);

// EVENT_OBJECT_LIVEREGIONCHANGED (Windows 8), which mingw declares for newer targets only.
constexpr DWORD kLiveRegionChanged = 0x8019;

// The object of a window that an alert comes from: an id of the program's own (positive), which
// nothing of the system answers.
constexpr LONG kAlertObject = 1;

// A function of a library loaded by name; null where the library or the function is missing.
template <typename Function>
Function LibraryFunction(HMODULE library, const char* name) {
    return library ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

constexpr wchar_t kTermBoxName[] = L"Search term";
constexpr wchar_t kHelpLinkName[] = L"Help page";
constexpr wchar_t kHelpLinkAction[] = L"Open";

// What one control tells beyond what the system's own object for it says.
struct ControlFacts {
    std::optional<std::wstring> name;
    std::optional<LONG> role;
    LONG stateAdded = 0;
    const wchar_t* defaultAction = nullptr;
    int command = 0;  // the WM_COMMAND its default action sends to the dialog; 0: none of its own
};

ControlFacts TermBoxFacts() { return {.name = kTermBoxName, .role = std::nullopt}; }
ControlFacts HelpLinkFacts() {
    return {.name = kHelpLinkName, .role = ROLE_SYSTEM_LINK, .stateAdded = STATE_SYSTEM_LINKED,
            .defaultAction = kHelpLinkAction, .command = IdHelpLink};
}
// The picture is decoration: nothing to read, nothing to reach.
ControlFacts CanvasFacts() {
    return {.name = L"", .role = ROLE_SYSTEM_GRAPHIC, .stateAdded = STATE_SYSTEM_INVISIBLE, .defaultAction = nullptr,
            .command = 0};
}

IAccPropServices* PropServices = nullptr;
std::vector<HWND> Annotated;
AccessibilitySupport Found;

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The system's own object for a control, with the facts of ControlFacts laid over it; everything
// else is the system's object's answer.
class ControlAccessible final : public IAccessible {
public:
    ControlAccessible(IAccessible* inner, HWND window, ControlFacts facts)
        : inner_(inner), window_(window), facts_(std::move(facts)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) {
            return E_POINTER;
        }
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return inner_->QueryInterface(riid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            inner_->Release();
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return inner_->GetIDsOfNames(riid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument) override {
        return inner_->Invoke(id, riid, locale, flags, params, result, exception, argument);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return inner_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return inner_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return inner_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (IsSelf(child) && facts_.name) {
            return Text(*facts_.name, name);
        }
        return inner_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return inner_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (IsSelf(child) && facts_.role && role) {
            VariantInit(role);
            role->vt = VT_I4;
            role->lVal = *facts_.role;
            return S_OK;
        }
        return inner_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        const HRESULT result = inner_->get_accState(child, state);
        if (SUCCEEDED(result) && IsSelf(child) && state && state->vt == VT_I4) {
            state->lVal |= facts_.stateAdded;
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return inner_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return inner_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (IsSelf(child) && facts_.defaultAction) {
            return Text(facts_.defaultAction, action);
        }
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return inner_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return inner_->accHitTest(x, y, child);
    }
    // Posted, as a click's command would come: the caller is answered before the page opens.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (IsSelf(child) && facts_.command) {
            const HWND dialog = GetParent(window_);
            return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(facts_.command, 0), reinterpret_cast<LPARAM>(window_))
                       ? S_OK
                       : E_FAIL;
        }
        return inner_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return inner_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

private:
    static HRESULT Text(const std::wstring& text, BSTR* out) {
        if (!out) {
            return E_POINTER;
        }
        *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    ~ControlAccessible() = default;

    IAccessible* inner_;
    HWND window_;
    ControlFacts facts_;
    ULONG references_ = 1;
};

// The facts of each subclassed control, by the subclass's reference data, and the control.
std::vector<ControlFacts> SubclassFacts;
std::vector<HWND> SubclassWindows;

LRESULT CALLBACK AnsweringProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR facts) {
    try {
        if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT && facts < SubclassFacts.size()) {
            IAccessible* inner = nullptr;
            if (SUCCEEDED(CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible,
                                                    reinterpret_cast<void**>(&inner))) &&
                inner) {
                auto* object = new ControlAccessible(inner, window, SubclassFacts[facts]);
                const LRESULT result = LresultFromObject(IID_IAccessible, wParam, object);
                object->Release();
                return result;
            }
        }
    } catch (...) {
        // The system's own object answers instead.
        NoteStoppedException("a control's accessible object", message);
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, AnsweringProc, id);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// The control answers WM_GETOBJECT with the facts laid over the system's object.
void AnswerObjectQueries(HWND control, ControlFacts facts) {
    if (!control) {
        return;
    }
    SubclassFacts.push_back(std::move(facts));
    SubclassWindows.push_back(control);
    SetWindowSubclass(control, AnsweringProc, 1, SubclassFacts.size() - 1);
}

// Annotates what the service can carry: name, role and added state. Answers whether it did.
bool Annotate(HWND control, const ControlFacts& facts) {
    if (!PropServices || !control) {
        return false;
    }
    bool done = true;
    if (facts.name) {
        done &= SUCCEEDED(PropServices->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME,
                                                       facts.name->c_str()));
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    if (facts.role) {
        value.lVal = *facts.role;
        done &= SUCCEEDED(PropServices->SetHwndProp(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE, value));
    }
    if (facts.stateAdded) {
        value.lVal = facts.stateAdded;
        done &= SUCCEEDED(PropServices->SetHwndProp(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_STATE, value));
    }
    Annotated.push_back(control);
    return done;
}

// Annotated where the service is, else answering WM_GETOBJECT.
void Describe(HWND control, ControlFacts facts) {
    if (!Annotate(control, facts)) {
        AnswerObjectQueries(control, std::move(facts));
    }
}

// From now on the control's name is this: annotated where the service carries it, else answered
// by the control, whose answer keeps up with later names.
void Rename(HWND control, const std::wstring& name) {
    if (!control) {
        return;
    }
    // The latest entry: a control described again answers with its latest facts.
    const auto own = std::find(SubclassWindows.rbegin(), SubclassWindows.rend(), control);
    if (own != SubclassWindows.rend()) {
        SubclassFacts[static_cast<size_t>(SubclassWindows.rend() - own - 1)].name = name;
        return;
    }
    ControlFacts facts;
    facts.name = name;
    Describe(control, std::move(facts));
}

void MakeLive(HWND label, LONG setting) {
    if (!PropServices || !label) {
        return;
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = setting;
    PropServices->SetHwndProp(label, OBJID_CLIENT, CHILDID_SELF, kLiveSettingProperty, value);
    Annotated.push_back(label);
}

}  // namespace

void SetUpAccessibility(HWND dialog) {
    if (!dialog) {
        return;
    }
    EndAccessibility();
    // Present from Windows 2000 with Active Accessibility 2.0 on; absent under Wine. Without it the
    // controls answer for themselves, and live settings are not told.
    void* services = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                   &services))) {
        PropServices = static_cast<IAccPropServices*>(services);
    }
    Found.annotation = PropServices != nullptr;

    HWND box = GetDlgItem(dialog, IdTermBox);
    Describe(box, TermBoxFacts());
    // The focus is in the box's edit field, which is what a screen reader names on the way in.
    Describe(GetWindow(box, GW_CHILD), TermBoxFacts());
    Describe(GetDlgItem(dialog, IdCanvas), CanvasFacts());
    // Its default action is the program's own, which no annotation can carry.
    AnswerObjectQueries(GetDlgItem(dialog, IdHelpLink), HelpLinkFacts());
    MakeLive(GetDlgItem(dialog, IdFoundLabel), kLivePolite);
    MakeLive(GetDlgItem(dialog, IdCountLabel), kLiveAssertive);
}

void EndAccessibility() {
    if (PropServices) {
        const MSAAPROPID props[] = {PROPID_ACC_NAME, PROPID_ACC_ROLE, PROPID_ACC_STATE, kLiveSettingProperty};
        for (HWND window : Annotated) {
            PropServices->ClearHwndProps(window, OBJID_CLIENT, CHILDID_SELF, props, ARRAYSIZE(props));
        }
        PropServices->Release();
        PropServices = nullptr;
    }
    Annotated.clear();
}

void AnnounceLiveText(HWND label) {
    if (label) {
        NotifyWinEvent(kLiveRegionChanged, label, OBJID_CLIENT, CHILDID_SELF);
    }
}

namespace {

// Raises a UI Automation notification from the window where the system has them (Windows 10 version
// 1709 and later); false where it has none. Looked up here, not imported: older systems have no such
// library or function, and the library stays loaded, for the notification may still be on its way.
bool RaiseNotification(HWND window, const std::wstring& words, int processing, const wchar_t* activity) {
    HMODULE core = LoadLibraryA("uiautomationcore.dll");
    const auto hostProvider = LibraryFunction<HostProviderFromHwnd>(core, "UiaHostProviderFromHwnd");
    const auto raise = LibraryFunction<RaiseNotificationEvent>(core, "UiaRaiseNotificationEvent");
    if (!hostProvider || !raise) {
        return false;
    }
    IUnknown* provider = nullptr;
    if (SUCCEEDED(hostProvider(window, &provider)) && provider) {
        BSTR display = SysAllocStringLen(words.data(), static_cast<UINT>(words.size()));
        BSTR id = SysAllocString(activity);
        raise(provider, kNotificationActionCompleted, processing, display, id);
        SysFreeString(id);
        SysFreeString(display);
        provider->Release();
    } else {
        NoteFailure("no UI Automation provider for the window", std::string_view{}, 0);
    }
    return true;
}

}  // namespace

void AnnounceResult(HWND dialog, const std::string& sentence) {
    const std::wstring words = AnsiToWide(sentence);
    HWND countLabel = GetDlgItem(dialog, IdCountLabel);
    Rename(countLabel, words);
    AnnounceLiveText(countLabel);
    Found.notification = RaiseNotification(dialog, words, kNotificationImportantMostRecent, L"plomak.result");
}

namespace {

// The sentence of the last alert, answered for the alert's object of each window it was raised on.
std::wstring AlertSentence;

LRESULT CALLBACK AlertProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    try {
        if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == kAlertObject) {
            IAccessible* inner = nullptr;
            if (SUCCEEDED(CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible,
                                                    reinterpret_cast<void**>(&inner))) &&
                inner) {
                auto* object = new ControlAccessible(inner, window, {.name = AlertSentence, .role = ROLE_SYSTEM_ALERT});
                const LRESULT result = LresultFromObject(IID_IAccessible, wParam, object);
                object->Release();
                return result;
            }
        }
    } catch (...) {
        // Nothing answers for the alert; the window's own objects are untouched.
        NoteStoppedException("the forgotten term's alert", message);
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, AlertProc, id);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

void AnnouncePolitely(HWND window, const std::string& text, const wchar_t* activity) {
    constexpr int kNotificationProcessingAll = 2;  // NotificationProcessing_All: each is spoken, none cuts in
    std::wstring words = AnsiToWide(text);
    if (RaiseNotification(window, words, kNotificationProcessingAll, activity)) {
        return;
    }
    // Without notifications, an alert whose object is named with the sentence, as Active
    // Accessibility clients read one: never both, or a reader that hears both says it twice.
    AlertSentence = std::move(words);
    if (SetWindowSubclass(window, AlertProc, 1, 0)) {
        NotifyWinEvent(EVENT_SYSTEM_ALERT, window, kAlertObject, CHILDID_SELF);
    } else {
        NoteFailure("the alert for a screen reader", text, GetLastError());
    }
}

AccessibilitySupport AccessibilitySupportFound() { return Found; }
