/*
 * Files each frame's three times into per-microsecond histograms and keeps a short ranking of the
 * frames with the longest logic time. addFrame feeds both, so the histograms share one frame
 * count, which summary takes as the total when it looks for a percentile. The percentiles are
 * found by walking the counts on request, and toJson joins them with the ranking and the copy
 * floor.
 */
#include "engine/core/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace eng {

FrameStats::FrameStats() {
    logic_.counts.assign(kMaxMicros + 1, 0);
    drawing_.counts.assign(kMaxMicros + 1, 0);
    saveWait_.counts.assign(kMaxMicros + 1, 0);
}

void FrameStats::Histogram::add(double seconds) {
    // The negated test also turns NaN into 0, before it can become an index.
    if (!(seconds >= 0.0)) {
        seconds = 0.0; // a clock that stepped back counts as no time
    }
    maxSeconds = std::max(maxSeconds, seconds);
    // Cut down to a whole microsecond: 0.0166667 s counts in slot 16666, and 0.25 s in the last
    // slot, 100000.
    const double micros = std::min(seconds * 1e6, static_cast<double>(kMaxMicros));
    ++counts[static_cast<std::size_t>(micros)];
}

FrameStats::Summary FrameStats::Histogram::summary(uint64_t frames) const {
    Summary s;
    if (frames == 0) {
        return s;
    }
    // The smallest time at or below which the fraction of frames lies.
    auto percentile = [&](double fraction) {
        // The rank of the wanted frame, rounded up: with 10 frames, p50 asks for the 5th fastest
        // and p99 for the 10th (9.9 rounded up). The walk stops at the first slot where the
        // running count reaches it.
        const auto wanted =
            static_cast<uint64_t>(std::ceil(fraction * static_cast<double>(frames)));
        uint64_t seen = 0;
        for (std::size_t us = 0; us < counts.size(); ++us) {
            seen += counts[us];
            if (seen >= std::max<uint64_t>(wanted, 1)) {
                return static_cast<double>(us) / 1000.0;
            }
        }
        return static_cast<double>(kMaxMicros) / 1000.0;
    };
    s.p50 = percentile(0.50);
    s.p99 = percentile(0.99);
    s.max = maxSeconds * 1000.0;
    return s;
}

void FrameStats::addFrame(double logicSeconds, double drawSeconds, uint64_t frame,
                          double saveWaitSeconds) {
    logic_.add(logicSeconds);
    drawing_.add(drawSeconds);
    saveWait_.add(saveWaitSeconds);
    ++frames_;
    const SlowFrame entry{frame != 0 ? frame : frames_, std::max(logicSeconds, 0.0) * 1000.0,
                          std::max(drawSeconds, 0.0) * 1000.0,
                          std::max(saveWaitSeconds, 0.0) * 1000.0};
    // Kept slowest first: the new frame goes in above the first one it beats.
    std::size_t at = slowCount_;
    // Strictly less, so a frame that ties with a kept one ranks below it.
    while (at > 0 && slow_[at - 1].logicMs < entry.logicMs) {
        --at;
    }
    if (at >= kSlowest) {
        return;
    }
    slowCount_ = std::min(slowCount_ + 1, kSlowest);
    // Shifts from the back, so no entry is overwritten before it is copied; in a full ranking the
    // last one falls out. With 3 kept and at = 1, entries 2 and 1 move to 3 and 2.
    for (std::size_t i = slowCount_ - 1; i > at; --i) {
        slow_[i] = slow_[i - 1];
    }
    slow_[at] = entry;
}

std::vector<FrameStats::SlowFrame> FrameStats::slowest() const {
    return {slow_.begin(), slow_.begin() + static_cast<std::ptrdiff_t>(slowCount_)};
}

// Zeroes the counts in place, because add indexes them without a size check. The measured copy
// floor is kept.
void FrameStats::clear() {
    std::fill(logic_.counts.begin(), logic_.counts.end(), 0u);
    std::fill(drawing_.counts.begin(), drawing_.counts.end(), 0u);
    std::fill(saveWait_.counts.begin(), saveWait_.counts.end(), 0u);
    logic_.maxSeconds = drawing_.maxSeconds = saveWait_.maxSeconds = 0.0;
    frames_ = 0;
    slowCount_ = 0;
}

void FrameStats::measureCopyFloor(std::size_t bytes) {
    using Clock = std::chrono::steady_clock;
    // Needs bytes to be at least 1: the loop takes an index modulo it and reads the last byte.
    std::vector<uint8_t> from(bytes, 0x5a), to(bytes);
    std::vector<double> times;
    for (int i = 0; i < 31; ++i) {
        const Clock::time_point start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        // Keeps the copy from being optimised away.
        from[static_cast<std::size_t>(i) % bytes] ^= to[bytes - 1];
        times.push_back(took.count());
    }
    // Only the middle of the 31 times has to be in its sorted place, so a full sort is not needed.
    std::nth_element(times.begin(), times.begin() + 15, times.end());
    copyFloorMs_ = times[15];
}

std::string FrameStats::toJson() const {
    const Summary l = logic(), d = drawing(), w = saveWait();
    char line[400];
    std::snprintf(line, sizeof line,
                  "{\"frames\": %llu, \"logic_ms\": {\"p50\": %.3f, \"p99\": %.3f, \"max\": %.3f}, "
                  "\"draw_ms\": {\"p50\": %.3f, \"p99\": %.3f, \"max\": %.3f}, "
                  "\"save_wait_ms\": {\"p50\": %.3f, \"p99\": %.3f, \"max\": %.3f}, "
                  "\"memcpy_floor_ms\": %.4f}",
                  static_cast<unsigned long long>(frames_), l.p50, l.p99, l.max, d.p50, d.p99,
                  d.max, w.p50, w.p99, w.max, copyFloorMs_);
    std::string json = line;
    json.pop_back(); // the closing brace, after the slowest frames
    json += ", \"slowest\": [";
    for (std::size_t i = 0; i < slowCount_; ++i) {
        std::snprintf(line, sizeof line,
                      "%s{\"frame\": %llu, \"logic_ms\": %.3f, \"draw_ms\": %.3f, "
                      "\"save_wait_ms\": %.3f}",
                      i ? ", " : "", static_cast<unsigned long long>(slow_[i].frame),
                      slow_[i].logicMs, slow_[i].drawMs, slow_[i].saveWaitMs);
        json += line;
    }
    json += "]}";
    return json;
}

} // namespace eng
