#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace eng {

namespace {
struct LogState {
    std::vector<std::string> lines;
    bool echo = true;
};
LogState& state() {
    static LogState s;
    return s;
}
// Keeps a long-running game from growing the capture without bound.
constexpr std::size_t kMaxCapturedLines = 10000;
} // namespace

void logLine(std::string_view tag, std::string_view message) {
    std::string line;
    line.reserve(tag.size() + message.size() + 3);
    line.append("[").append(tag).append("] ").append(message);
    LogState& s = state();
    if (s.echo) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (s.lines.size() >= kMaxCapturedLines) {
        s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxCapturedLines / 2);
    }
    s.lines.push_back(std::move(line));
}

void logf(const char* tag, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    logLine(tag, buffer);
}

namespace logcapture {
const std::vector<std::string>& lines() {
    return state().lines;
}
void clear() {
    state().lines.clear();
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
