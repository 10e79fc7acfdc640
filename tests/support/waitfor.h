// Waiting for a condition with a deadline, the window thread's events
// handled meanwhile: tests wait for what must happen, never for a time.
#pragma once

#include <functional>

// Processes events until cond holds or the timeout passes.
bool WaitFor(const std::function<bool()>& cond, int timeoutMs = 3000);
