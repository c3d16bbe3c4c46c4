// For the idle benchmark: puts the pointer on the centre of one control of a top-level window,
// found by its title (pointer_at.exe TITLE ID), or away from every window, at the screen's
// bottom right corner (pointer_at.exe away). Real input, through SendInput.
#include "tests/e2e/driver_win.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "away") == 0) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = 65535;
        input.mi.dy = 65535;
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &input, sizeof input);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: pointer_at TITLE ID | pointer_at away\n");
        return 2;
    }
    HWND window = FindWindowA(nullptr, argv[1]);
    HWND control = window ? GetDlgItem(window, std::atoi(argv[2])) : nullptr;
    if (!control) {
        std::fprintf(stderr, "no control %s in a window \"%s\"\n", argv[2], argv[1]);
        return 1;
    }
    const POINT centre = e2e::ControlCentre(window, std::atoi(argv[2]));
    e2e::MoveMouse(window, centre.x, centre.y);
    return 0;
}
