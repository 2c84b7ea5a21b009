#pragma once
// Debug log: one line per call, "[tag] message", to stderr and to an in-memory
// capture that tests read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

void logLine(std::string_view tag, std::string_view message);
void logf(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

namespace logcapture {
// Every line logged since the last clear(), formatted "[tag] message".
const std::vector<std::string>& lines();
void clear();
// Lines logged since the process started (or since the last clear()), including
// those the capture has since let go of; a mark for linesSince().
std::uint64_t totalLogged();
// The captured lines logged after `mark` (a value of totalLogged()), oldest first;
// lines the capture has let go of are left out.
std::vector<std::string> linesSince(std::uint64_t mark);
// True when some captured line contains `needle`.
bool contains(std::string_view needle);
// Stderr echo is on by default; tests that expect noisy errors may turn it off.
void setEcho(bool echo);
} // namespace logcapture

} // namespace eng
