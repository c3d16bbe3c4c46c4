#pragma once
// The hook through which whoever runs a walk, a look at its folders or an update handles messages
// and decides about stopping, and how often it is called.
// Uses no process-wide variable.
#include <functional>

// How many files the scan lists between two calls of its hook.
constexpr int ScanHookInterval = 200;
// How many folders the check looks at between two calls of its hook.
constexpr int CheckHookInterval = 50;

// Called whenever the list holds a multiple of ScanHookInterval files (none included), before the
// next file is added; the walk ends when it answers true. The check calls it as CheckHookInterval
// says and ends likewise.
using ScanHook = std::function<bool()>;
