// The accessibility set-up on the real dialog in this process: it uses what the system has and
// names the controls either way; the pause after the result answers other threads and takes
// no input.
#include "base/shared_state.h"
#include "tests/e2e/accessibility_probe_win.h"
#include "ui/accessibility_win.h"
#include "ui/dialog_host_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Builds the real dialog on the test's own thread, with COM initialised first and one combo box
// added to it. The tests call SetUpAccessibility themselves, so that each can choose the state of
// COM at that moment.
class AccessibilitySetUp : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        SearchRoot = "C:\\Films\\";
        ASSERT_NE(BuildMainDialog(), nullptr);
        AddControl({.kind = ControlKind::ComboBox, .id = IdTermBox, .x = 18, .y = 32, .width = 244, .height = 120});
    }
    void TearDown() override {
        EndAccessibility();
        if (MainDialog) {
            DestroyWindow(MainDialog);
        }
        // Comes last, after the window is gone, and pairs with the CoInitialize in SetUp.
        CoUninitialize();
    }
};

TEST_F(AccessibilitySetUp, UsesWhatTheSystemHasAndNamesTheControlsEitherWay) {
    SetUpAccessibility(MainDialog);
    void* services = nullptr;
    // The expected value comes from asking the system directly, so the test holds on machines with
    // and without the service. The object made for this is released at once.
    const bool annotation =
        SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices, &services));
    if (services) {
        static_cast<IUnknown*>(services)->Release();
    }
    EXPECT_EQ(AccessibilitySupportFound().annotation, annotation);

    AnnounceResult(MainDialog, "3 / 120");
    HMODULE core = LoadLibraryA("uiautomationcore.dll");
    // Both functions must be exported; a missing library or either one missing makes the expected
    // value false.
    const bool notification = core && GetProcAddress(core, "UiaRaiseNotificationEvent") &&
                              GetProcAddress(core, "UiaHostProviderFromHwnd");
    EXPECT_EQ(AccessibilitySupportFound().notification, notification);
    std::printf("annotation service: %s; UI Automation notifications: %s\n", annotation ? "yes" : "no",
                notification ? "yes" : "no");

    e2e::ExpectNamedControls(MainDialog);
}

// Without the annotation service (COM is not yet there when the set-up runs) the controls answer
// WM_GETOBJECT themselves, with the same names and roles.
TEST_F(AccessibilitySetUp, WithoutTheAnnotationServiceTheControlsAnswerForThemselves) {
    CoUninitialize();
    SetUpAccessibility(MainDialog);
    // Replaces the initialisation undone above, so the CoUninitialize in TearDown still has a
    // partner.
    CoInitialize(nullptr);
    EXPECT_FALSE(AccessibilitySupportFound().annotation);
    e2e::ExpectNamedControls(MainDialog);
}

TEST_F(AccessibilitySetUp, ThePauseAnswersOtherThreadsAndTakesNoInput) {
    HWND dialog = MainDialog;
    // Both messages are queued before the pause starts, so they are waiting all through it and can
    // be looked for afterwards.
    PostMessageA(dialog, WM_KEYDOWN, 'A', 0);
    PostMessageA(dialog, WM_APP, 0, 0);
    const DWORD start = GetTickCount();
    std::atomic<DWORD> answeredAfter{0};
    std::thread other([&] {
        Sleep(100);
        char title[64] = {};
        DWORD_PTR length = 0;
        // A message sent from another thread is answered only when the dialog's thread lets sent
        // messages in, and that thread is inside the pause. The 5000 ms limit keeps the join below
        // from hanging.
        if (SendMessageTimeoutA(dialog, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title), SMTO_BLOCK, 5000,
                                &length) &&
            std::string(title) == kDialogTitle) {
            answeredAfter = GetTickCount() - start;
        }
    });
    PauseAnsweringQueries(650);
    const DWORD paused = GetTickCount() - start;
    other.join();
    // GetTickCount moves in coarse steps, so 10 ms are allowed for. The query starts at about 100
    // ms; an answer before 500 must have come during the pause of 650.
    EXPECT_GE(paused, 640u);
    // Still 0 if the query timed out or brought back another title.
    EXPECT_GT(answeredAfter.load(), 0u);
    EXPECT_LT(answeredAfter.load(), 500u) << "the query waited for the end of the pause";
    MSG msg;
    // Finding each message still in the queue shows that the pause did not remove it.
    EXPECT_TRUE(PeekMessageA(&msg, dialog, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) << "input was taken";
    EXPECT_TRUE(PeekMessageA(&msg, dialog, WM_APP, WM_APP, PM_REMOVE)) << "a posted message was taken";
}

}  // namespace
