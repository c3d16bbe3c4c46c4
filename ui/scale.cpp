#include "ui/scale.h"

#include <cmath>

int RoundHalfEven(double value) {
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double rounded = lower;
    if (fraction > 0.5) {
        rounded = lower + 1;
    } else if (fraction == 0.5) {
        rounded = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    }
    return static_cast<int>(rounded);
}

// Multiplied first: the product of a coordinate of halves and a DPI is exact, so at 96 DPI the
// quotient is the value itself and a tie stays a tie at every DPI.
double ScaledValue(double valueAt96, int dpi) { return valueAt96 * UsableDpi(dpi) / BaseDpi; }

int ScaleToDpi(double valueAt96, int dpi) { return RoundHalfEven(ScaledValue(valueAt96, dpi)); }

const char* DialogFaceAtDpi(int dpi) { return UsableDpi(dpi) == BaseDpi ? "MS Sans Serif" : "MS Shell Dlg"; }
