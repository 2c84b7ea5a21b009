/*
 * Turns each log call into one line and sends it either to the calling thread's held list or to
 * stderr and the capture. logf() and logDebugf() meet in logLine(); writeHeld() joins later, at
 * write(), with lines already formatted. LogState has no lock, so another thread must call
 * holdOnThisThread() before it logs anything.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace eng {

namespace {
struct LogState {
    std::vector<std::string> lines;
    std::uint64_t total = 0;
    bool echo = true;
    bool debug = false;
};
LogState& state() {
    static LogState s;
    return s;
}
// Keeps a long-running game from growing the capture without bound.
constexpr std::size_t kMaxCapturedLines = 10000;
// Where the calling thread's lines go while it holds them.
thread_local std::vector<std::string>* tHeld = nullptr;

void write(std::string line) {
    LogState& s = state();
    if (s.echo) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // Drops the oldest half at once, so the costly shift comes once per 5000 lines rather than at
    // each one; total keeps counting.
    if (s.lines.size() >= kMaxCapturedLines) {
        s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxCapturedLines / 2);
    }
    s.lines.push_back(std::move(line));
    ++s.total;
}
} // namespace

void logLine(std::string_view tag, std::string_view message) {
    std::string line;
    line.reserve(tag.size() + message.size() + 3);
    line.append("[").append(tag).append("] ").append(message);
    if (tHeld != nullptr) {
        tHeld->push_back(std::move(line));
        return;
    }
    write(std::move(line));
}

namespace {
void logv(const char* tag, const char* format, va_list args) {
    // Longer messages are cut to 1023 characters.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    logLine(tag, buffer);
}
} // namespace

void logf(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(tag, format, args);
    va_end(args);
}

void logDebugf(const char* tag, const char* format, ...) {
    // tHeld is tested first, so a holding thread never reads the main thread's debug flag.
    if (tHeld != nullptr || !state().debug) { // a holding thread keeps no debug lines
        return;
    }
    va_list args;
    va_start(args, format);
    logv(tag, format, args);
    va_end(args);
}

namespace logging {
void setDebug(bool on) {
    state().debug = on;
}
bool debugOn() {
    return state().debug;
}
// Only the pointer is kept: held must live until this thread passes nullptr or another list.
void holdOnThisThread(std::vector<std::string>* held) {
    tHeld = held;
}
void writeHeld(std::vector<std::string>& held) {
    for (std::string& line : held) {
        write(std::move(line));
    }
    held.clear();
}
} // namespace logging

namespace logcapture {
const std::vector<std::string>& lines() {
    return state().lines;
}
void clear() {
    state().lines.clear();
    state().total = 0;
}
std::uint64_t totalLogged() {
    return state().total;
}
std::vector<std::string> linesSince(std::uint64_t mark) {
    const LogState& s = state();
    // A mark from before a clear() may exceed total; the unsigned difference would wrap, so it
    // counts as 0.
    const std::uint64_t wanted = s.total > mark ? s.total - mark : 0;
    // With total 10001, mark 4000 and 5001 lines kept, 6001 are wanted and 5001 returned.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, s.lines.size()));
    return {s.lines.end() - static_cast<std::ptrdiff_t>(n), s.lines.end()};
}
bool contains(std::string_view needle) {
    for (const std::string& l : state().lines) {
        if (l.find(needle) != std::string::npos) {
            return true;
        }
    }
    return false;
}
void setEcho(bool echo) {
    state().echo = echo;
}
} // namespace logcapture

} // namespace eng
