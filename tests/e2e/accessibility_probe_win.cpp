/*
 * Asks windows for what a screen reader would get from them through IAccessible, presses their
 * default action, and records the focus and live region events they raise. The queries fetch a
 * window's client object anew and release it before they return. HeardEvents hooks the events of
 * one process, and the hook's callback adds them to a single list shared by every instance. The
 * hook is out of context, so events arrive only while the thread that made it handles messages,
 * which WaitPumping does as it waits.
 */
#include "tests/e2e/accessibility_probe_win.h"

#include "ui/control_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace e2e {

namespace {

// Takes ownership: the string is freed here and the caller must not touch it again. Null gives an
// empty result.
std::string Utf8(BSTR text) {
    if (!text) {
        return {};
    }
    const int length = static_cast<int>(SysStringLen(text));
    // The first call has no buffer and only measures. The length is passed without the terminator,
    // so none ends up in the result.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), bytes, nullptr, nullptr);
    SysFreeString(text);
    return out;
}

// CHILDID_SELF asks about the object itself and not one of its child elements.
VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// The caller owns the reference it gets and has to release it; null means the window gave no
// object.
IAccessible* ClientObject(HWND window) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&object)))) {
        return nullptr;
    }
    return object;
}

// A global, because the hook's callback is given no pointer of the caller's through which to reach
// an instance.
std::vector<HeardEvent> Heard;

// The name is read while the event is handled, as a screen reader reads it; the event is noted
// first, since the read handles messages and other events may come inside it.
void CALLBACK OnHeard(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD time) {
    // The hook covers the whole range between the two events, so what lies between them is dropped
    // here.
    if ((event != EVENT_OBJECT_FOCUS && event != LiveRegionChanged) || object != OBJID_CLIENT) {
        return;
    }
    // An index and not a reference: events that come in during the name's read may grow the vector
    // and move its elements, and the last one may then be another event.
    const size_t index = Heard.size();
    Heard.push_back({event, window, time, {}});
    if (event != LiveRegionChanged) {
        return;
    }
    IAccessible* accessible = nullptr;
    VARIANT which;
    VariantInit(&which);
    if (SUCCEEDED(AccessibleObjectFromEvent(window, object, child, &accessible, &which)) && accessible) {
        BSTR text = nullptr;
        // S_FALSE, the answer for no name, also counts as success, hence the comparison with S_OK.
        if (accessible->get_accName(which, &text) == S_OK) {
            Heard[index].name = Utf8(text);
        }
        accessible->Release();
    }
    VariantClear(&which);
}

}  // namespace

// The answered flag tells a window that gave no object from one whose name is empty.
AccessibleFacts AccessibleFactsOf(HWND window) {
    AccessibleFacts facts;
    IAccessible* object = ClientObject(window);
    if (!object) {
        return facts;
    }
    facts.answered = true;
    BSTR text = nullptr;
    if (object->get_accName(Self(), &text) == S_OK) {
        facts.name = Utf8(text);
    }
    VARIANT value;
    VariantInit(&value);
    // A role may also come as a string; only a number is taken, and otherwise the field keeps its
    // default.
    if (SUCCEEDED(object->get_accRole(Self(), &value)) && value.vt == VT_I4) {
        facts.role = value.lVal;
    }
    VariantClear(&value);
    if (SUCCEEDED(object->get_accState(Self(), &value)) && value.vt == VT_I4) {
        facts.state = value.lVal;
    }
    VariantClear(&value);
    // Utf8 has freed the name this pointer held, so it is cleared before it is used again.
    text = nullptr;
    if (object->get_accDefaultAction(Self(), &text) == S_OK) {
        facts.defaultAction = Utf8(text);
    }
    object->Release();
    return facts;
}

// The names and roles a screen reader reads of the dialog's controls, whichever way they are given.
void ExpectNamedControls(HWND dialog) {
    struct Row {
        const char* what;
        HWND window;
        const char* name;
        long role;  // 0: the system's
        long state;  // bits that must be set
    };
    HWND box = GetDlgItem(dialog, IdTermBox);
    const Row rows[] = {
        {"term box", box, "Search term", 0, 0},
        {"its edit field", GetWindow(box, GW_CHILD), "Search term", 0, 0},
        {"[?]", GetDlgItem(dialog, IdHelpLink), "Help page", ROLE_SYSTEM_LINK, STATE_SYSTEM_LINKED},
        {"picture", GetDlgItem(dialog, IdCanvas), "", ROLE_SYSTEM_GRAPHIC, STATE_SYSTEM_INVISIBLE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const AccessibleFacts facts = AccessibleFactsOf(row.window);
        // A window without an answer ends this function, leaving the later rows unchecked, but the
        // calling test goes on.
        ASSERT_TRUE(facts.answered);
        EXPECT_EQ(facts.name, row.name);
        if (row.role) {
            EXPECT_EQ(facts.role, row.role);
        }
        EXPECT_EQ(facts.state & row.state, row.state) << std::hex << facts.state;
    }
}

bool DoDefaultAction(HWND window) {
    IAccessible* object = ClientObject(window);
    if (!object) {
        return false;
    }
    const bool done = object->accDoDefaultAction(Self()) == S_OK;
    object->Release();
    return done;
}

// Waiting messages are handled before each look at the condition, so it sees their effects, and it
// is tested at least once even with a timeout of 0.
bool WaitPumping(const std::function<bool()>& condition, DWORD timeoutMs, DWORD stepMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (condition()) {
            return true;
        }
        // The unsigned difference holds when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
        // ms.
        if (GetTickCount() - start >= timeoutMs) {
            return false;
        }
        // Wakes for new input or after stepMs, so a condition that changes without a message is
        // noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, stepMs, QS_ALLINPUT);
    }
}

std::string TextAnsweredWithin(HWND window, UINT timeoutMs) {
    wchar_t text[256] = {};
    DWORD_PTR length = 0;
    // Zero means a timeout or a failure, kept apart from a window whose text is empty. Longer text
    // is cut to 255 units and a terminator.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, ARRAYSIZE(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                             timeoutMs, &length)) {
        return "<no answer>";
    }
    // 255 UTF-16 units take at most 765 bytes in UTF-8, so the buffer is large enough.
    char bytes[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
    return bytes;
}

// Clearing after the hook is set loses nothing, since its events wait until this thread handles
// messages. It does empty the list for an earlier instance as well.
HeardEvents::HeardEvents(DWORD pid)
    : hook_(SetWinEventHook(EVENT_OBJECT_FOCUS, LiveRegionChanged, nullptr, OnHeard, pid, 0, WINEVENT_OUTOFCONTEXT)) {
    Heard.clear();
}

// Unhooking has to happen on the thread that set the hook.
HeardEvents::~HeardEvents() {
    if (hook_) {
        UnhookWinEvent(hook_);
    }
}

// This is the live list, which grows as messages are handled; LiveChangesOf returns a copy that
// stays as it was.
const std::vector<HeardEvent>& HeardEvents::All() const { return Heard; }

std::vector<HeardEvent> HeardEvents::LiveChangesOf(HWND window) const {
    std::vector<HeardEvent> changes;
    std::copy_if(Heard.begin(), Heard.end(), std::back_inserter(changes),
                 [&](const HeardEvent& heard) { return heard.event == LiveRegionChanged && heard.window == window; });
    return changes;
}

}  // namespace e2e
