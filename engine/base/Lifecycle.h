#pragma once
// Process-wide services register how to tear themselves down, so a test can start
// from a clean engine: a singleton registers its reset when it is first created,
// and resetAll() runs every registered reset (newest first) and forgets them.

#include <functional>

namespace eng::lifecycle {

void onReset(std::function<void()> reset);
void resetAll();

} // namespace eng::lifecycle
