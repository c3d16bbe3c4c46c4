#pragma once
// What assistive technology is told about the main dialog: the term box's name, the "[?]" link as a
// link with its default action, the picture as nothing to speak of, the two labels whose texts
// change as live regions, and the result in one sentence. Set up once, when every control exists.
#include <windows.h>

#include <string>

// Names, roles and live settings of the dialog's controls, through the system's annotation service
// where it has one; the controls it cannot annotate, and the link (whose default action is the
// program's own), answer WM_GETOBJECT themselves.
void SetUpAccessibility(HWND dialog);
// The dialog is being destroyed: the annotations go with it.
void EndAccessibility();

// A live label's text was set: screen readers that follow live regions read it again.
void AnnounceLiveText(HWND label);
// The result in one sentence ("Files found: 2 / 6"): the count label takes it as its name and
// raises a live-region change, and where the system has UI Automation notifications one goes out
// with it, so it is spoken even if the dialog goes at once.
void AnnounceResult(HWND dialog, const std::string& sentence);

// What the system offered the last set-up and announcement: for the tests, and nothing else.
struct AccessibilitySupport {
    bool annotation = false;    // IAccPropServices could be made
    bool notification = false;  // UiaRaiseNotificationEvent and UiaHostProviderFromHwnd were found
};
AccessibilitySupport AccessibilitySupportFound();
