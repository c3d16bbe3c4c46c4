#pragma once
// The services through which the main dialog exists and runs: control records, colours,
// the dialog procedure, the modal loop, the one-message pumps and the pause that answers queries.
// Writes MainDialog (CreateHostDialog, the dialog's end); reads MainDialog and MainDialogDpi.
#include "ui/canvas_win.h"
#include "ui/control_kind.h"

#include <windows.h>

#include <string>
#include <vector>

constexpr LONG DefaultColour = -1;      // the system's colour for the message
constexpr LONG TransparentColour = -2;  // no background: text straight onto what lies behind

// The program's handler: nonzero means handled and becomes the dialog procedure's result.
using DialogHandler = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

extern HWND MainDialog;
// The DPI the dialog is laid out and drawn for; a canvas made by AddControl draws at it.
extern int MainDialogDpi;

// Creates the dialog (hidden) from an in-memory template with the host's dialog procedure, and
// makes its record. Returns null when the system cannot create it.
HWND CreateHostDialog(const void* dialogTemplate);

// The font the dialog manager made from the template, or the one given by UseDialogFont since,
// which every control gets.
HFONT DialogFont();

// Makes font the dialog's font, owned by the host until the dialog is destroyed or the next one
// replaces it: every control that shows the dialog's font now gets it and is redrawn, and the
// dialog answers WM_GETFONT with it; a control with a font of its own keeps that. A null font
// changes nothing.
void UseDialogFont(HFONT font);

// Every canvas gets a new, empty surface of its client size at MainDialogDpi.
void RemakeCanvasSurfaces();

// The surface of a canvas of the dialog while it lives; null for a window without one.
CanvasSurface* SurfaceOfCanvas(HWND canvas);

// One child control of the main dialog. Position and size are pixels of the client area.
struct ControlDefinition {
    ControlKind kind;
    int id;
    std::string text = {};
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    DWORD style = 0;  // 0: the kind's default style; the kind's always-added bits are added either way
    DWORD extendedStyle = 0;
    std::vector<std::string> items = {};  // ComboBox only: added up to the first empty one
};

void AddControl(const ControlDefinition& definition);

// Takes effect the next time the control paints.
void SetControlColours(int id, LONG foreground, LONG background);

// An icon the dialog record owns until the dialog is destroyed; the one it replaces is destroyed.
void KeepDialogIcon(WPARAM which, HICON icon);

// Work for the loop of RunMainDialog to do whenever no message is waiting.
class IdleWork {
public:
    // One short slice of work; true while there is more to do. The loop asks again after every
    // message it handles, so work that a message gives is taken up then.
    virtual bool IdleStep() = 0;

protected:
    ~IdleWork() = default;
};

// Hands the handler WM_INITDIALOG and WM_SIZE with the dialog's client size, shows the dialog and
// runs its loop until the dialog is destroyed, giving idle (when there is one) its steps whenever
// no message is waiting; with no message and no idle work it waits for the next message.
void RunMainDialog(DialogHandler handler, IdleWork* idle = nullptr);
// Closes and destroys the dialog at once: the handler sees WM_CLOSE and WM_DESTROY before this
// returns, and RunMainDialog's loop ends after the message being handled. Nothing keeps a result.
void EndMainDialog();

// Handles at most one waiting message of the thread, or sleeps 1 ms when none is waiting.
void PumpOneMessage();

// For the scan: handles at most one waiting message and never sleeps.
void PumpOneMessageNoSleep();

// Waits that long handling nothing but the queries of other threads and processes: messages sent
// to the thread's windows, and the calls of another apartment into the objects the dialog answers
// WM_GETOBJECT with (a screen reader reading the result). Neither input nor any other posted
// message is taken: the pause after the result.
void PauseAnsweringQueries(DWORD milliseconds);
