#pragma once
// The kinds of child control a dialog of this program is made of: each is one window class with a
// default style, which the dialog host knows.
enum class ControlKind { Button, Label, Canvas, ComboBox };
