// The accessibility set-up on the real dialog in this process: it uses what the system has and
// names the controls either way.
#include "base/shared_state.h"
#include "tests/e2e/accessibility_probe_win.h"
#include "ui/accessibility_win.h"
#include "ui/dialog_host_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
    const bool annotation =
        SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices, &services));
    if (services) {
        static_cast<IUnknown*>(services)->Release();
    }
    EXPECT_EQ(AccessibilitySupportFound().annotation, annotation);

    AnnounceResult(MainDialog, "Files found: 3 / 120");
    HMODULE core = LoadLibraryA("uiautomationcore.dll");
    const bool notification = core && GetProcAddress(core, "UiaRaiseNotificationEvent") &&
                              GetProcAddress(core, "UiaHostProviderFromHwnd");
    EXPECT_EQ(AccessibilitySupportFound().notification, notification);
    std::printf("annotation service: %s; UI Automation notifications: %s\n", annotation ? "yes" : "no",
                notification ? "yes" : "no");

    e2e::ExpectNamedControls(MainDialog);
    // The count label, whose text is the count alone, is named with the whole sentence.
    EXPECT_EQ(e2e::AccessibleFactsOf(GetDlgItem(MainDialog, IdCountLabel)).name, "Files found: 3 / 120");
}

// Without the annotation service (COM is not yet there when the set-up runs) the controls answer
// WM_GETOBJECT themselves, with the same names and roles.
TEST_F(AccessibilitySetUp, WithoutTheAnnotationServiceTheControlsAnswerForThemselves) {
    CoUninitialize();
    SetUpAccessibility(MainDialog);
    CoInitialize(nullptr);
    EXPECT_FALSE(AccessibilitySupportFound().annotation);
    e2e::ExpectNamedControls(MainDialog);
    HWND countLabel = GetDlgItem(MainDialog, IdCountLabel);
    SetWindowTextA(countLabel, "0 / 7");
    EXPECT_EQ(e2e::AccessibleFactsOf(countLabel).name, "0 / 7") << "before the result: its text";
    AnnounceResult(MainDialog, "Files found: 0 / 7");
    EXPECT_EQ(e2e::AccessibleFactsOf(countLabel).name, "Files found: 0 / 7");
}

}  // namespace
