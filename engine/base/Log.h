#pragma once
// The log: one line per call, "[tag] message", to stderr and to an in-memory
// capture that tests read.
//
// Two levels. logf lines are what matters to a player or a tester (a file that
// could not be read, what was done instead) and are always written. logDebugf
// lines trace what the game is doing ("bug already pause", "before add 1000 ");
// they are written only while debug lines are on (`--verbose`, or a test that
// asks with logging::ScopedDebug) and, when off, cost one test of a flag: nothing is
// formatted, echoed or captured.
//
// The log belongs to the main thread. Another thread that may log (the save writer)
// holds its lines (logging::holdOnThisThread) and the main thread writes them later,
// in their order (logging::writeHeld).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

void logLine(std::string_view tag, std::string_view message);
void logf(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A debug line: written as logf writes it while debug lines are on, else dropped.
void logDebugf(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

namespace logging {
// Debug lines on or off (off at start). Not reset by lifecycle::resetAll().
void setDebug(bool on);
bool debugOn();
// Turns debug lines on for its lifetime, then back to what they were.
class ScopedDebug {
public:
    ScopedDebug() : was_(debugOn()) { setDebug(true); }
    ~ScopedDebug() { setDebug(was_); }
    ScopedDebug(const ScopedDebug&) = delete;
    ScopedDebug& operator=(const ScopedDebug&) = delete;

private:
    bool was_;
};
// Lines logged on the calling thread from now on go into `held` (formatted
// "[tag] message"), not to the log; nullptr writes them to the log again.
void holdOnThisThread(std::vector<std::string>* held);
// Writes lines held by another thread to the log, oldest first, and empties `held`.
void writeHeld(std::vector<std::string>& held);
} // namespace logging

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
