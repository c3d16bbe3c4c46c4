#pragma once
// Assistive technology in a test process: the objects oleacc hands over for another process's
// windows, out-of-context focus and live-region events, and waits that keep this thread's messages moving
// (an out-of-context hook's events arrive as messages).
#include <windows.h>

#include <oleacc.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

// COM for this thread while it lives.
class ComApartment {
public:
    ComApartment() { CoInitialize(nullptr); }
    ~ComApartment() { CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
};

// What a screen reader reads of a window's client object (OBJID_CLIENT, the object itself).
struct AccessibleFacts {
    bool answered = false;  // oleacc handed over an object
    std::string name;       // UTF-8
    long role = 0;
    long state = 0;
    std::string defaultAction;  // UTF-8
};
AccessibleFacts AccessibleFactsOf(HWND window);

// Expects what a screen reader must read of the main dialog's controls: the term box and its edit
// field named, "[?]" a link named for its page, the picture a graphic with nothing to say.
void ExpectNamedControls(HWND dialog);

// The object's default action, as a screen reader's command does it; true when it said it did.
bool DoDefaultAction(HWND window);

// Polls as WaitUntil does, handling this thread's messages meanwhile.
bool WaitPumping(const std::function<bool()>& condition, DWORD timeoutMs, DWORD stepMs = 10);

// The window's text as another process reads it (WM_GETTEXT), or "<no answer>" when the window
// does not answer within the time.
std::string TextAnsweredWithin(HWND window, UINT timeoutMs);

// EVENT_OBJECT_LIVEREGIONCHANGED (Windows 8), which mingw declares for newer targets only.
constexpr DWORD LiveRegionChanged = 0x8019;

// One event a screen reader would act on, as an out-of-context hook received it.
struct HeardEvent {
    DWORD event = 0;    // EVENT_OBJECT_FOCUS or LiveRegionChanged
    HWND window = nullptr;
    DWORD time = 0;     // the tick count when the program raised it
    std::string name;   // live-region changes: the object's name read when the event came (UTF-8)
};

// The focus changes and live-region changes of one process's client objects, in the order they
// came, while the hook lives. The events come while this thread handles its messages
// (WaitPumping).
class HeardEvents {
public:
    explicit HeardEvents(DWORD pid);
    ~HeardEvents();
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;
    const std::vector<HeardEvent>& All() const;
    // The live-region changes of that window.
    std::vector<HeardEvent> LiveChangesOf(HWND window) const;
    int CountFor(HWND window) const { return static_cast<int>(LiveChangesOf(window).size()); }

private:
    HWINEVENTHOOK hook_;
};

}  // namespace e2e
