#pragma once
// The test's own windows kept answering while it waits.
#include <windows.h>

namespace e2e {

// Handles what comes to this thread's windows for ms milliseconds, so that they paint.
void Settle(DWORD ms);

}  // namespace e2e
