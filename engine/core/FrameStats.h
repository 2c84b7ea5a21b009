#pragma once
// Frame times over a run, for the frame-time report: each frame's logic (the
// director's steps 1-5 and 7: scene switch, scheduler, actions, physics, input, the
// pool), its drawing (step 6) and its wait for the saves its logic started to land
// before it is shown (counted in neither of the others), in microseconds.
//
// Recording costs two clock reads a frame and never allocates: times are counted per
// whole microsecond up to kMaxMicros (a longer frame counts there, its maximum stays
// exact), so the percentiles are exact to a microsecond. A director without a
// FrameStats (the default) reads no clock at all. The slowest logic frames are kept
// with their frame numbers (in a fixed array, so recording still never allocates).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FrameStats {
public:
    static constexpr int kMaxMicros = 100000; // 100 ms

    // One part of the frame over the run, in milliseconds.
    struct Summary {
        double p50 = 0.0;
        double p99 = 0.0;
        double max = 0.0;
    };

    // How many of the slowest logic frames the report names.
    static constexpr std::size_t kSlowest = 8;

    // One of the slowest logic frames: its number (the director's count of frames run,
    // or the order of recording when none was given) and its times in milliseconds.
    struct SlowFrame {
        uint64_t frame = 0;
        double logicMs = 0.0;
        double drawMs = 0.0;
        double saveWaitMs = 0.0;
    };

    FrameStats();
    // `frame` 0: the frame's place in the recording (1, 2, ...).
    void addFrame(double logicSeconds, double drawSeconds, uint64_t frame = 0,
                  double saveWaitSeconds = 0.0);
    void clear();
    uint64_t frames() const { return frames_; }
    Summary logic() const { return logic_.summary(frames_); }
    Summary drawing() const { return drawing_.summary(frames_); }
    Summary saveWait() const { return saveWait_.summary(frames_); }
    // The floor any drawing sits on: the median time of copying `bytes` (one frame's
    // pixels) with memcpy, measured now and kept for the report.
    void measureCopyFloor(std::size_t bytes);
    double copyFloorMs() const { return copyFloorMs_; }
    // The slowest logic frames recorded, slowest first (at most kSlowest).
    std::vector<SlowFrame> slowest() const;
    // {"frames": N, "logic_ms": {"p50":..,"p99":..,"max":..}, "draw_ms": {...},
    //  "save_wait_ms": {...}, "memcpy_floor_ms": F,
    //  "slowest": [{"frame": K, "logic_ms": L, "draw_ms": D, "save_wait_ms": W}, ...]}
    // on one line (the floor 0 until measured).
    std::string toJson() const;

private:
    struct Histogram {
        std::vector<uint32_t> counts; // per microsecond, 0..kMaxMicros
        double maxSeconds = 0.0;
        void add(double seconds);
        Summary summary(uint64_t frames) const;
    };
    Histogram logic_, drawing_, saveWait_;
    uint64_t frames_ = 0;
    double copyFloorMs_ = 0.0;
    // Slowest first; the first slowCount_ entries are in use.
    std::array<SlowFrame, kSlowest> slow_{};
    std::size_t slowCount_ = 0;
};

} // namespace eng
