#pragma once
// A few threads that draw one software frame together. The frame's rows are cut
// into bands of kBandRows; run() hands a job to the threads, which take bands in
// turn (the caller's thread takes them too), and returns once every band is done.
// Each band is drawn by exactly one thread and the job draws a row the same way
// whichever band it falls in, so the picture does not depend on the thread count.
//
// The threads start with the object and sleep between frames; run() allocates
// nothing. Not reentrant: one run() at a time, from one thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class BandWorkers {
public:
    static constexpr int kBandRows = 32;
    // Draws rows [y0, y1) of the frame for `context`.
    using Job = void (*)(void* context, int y0, int y1);

    // `threads` helpers besides the caller's thread (0: run() works alone).
    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int helpers() const { return static_cast<int>(threads_.size()); }
    // Runs `job` over rows [0, height).
    void run(int height, Job job, void* context);

private:
    void helperLoop();
    // Takes and draws bands of generation `generation` while there are any.
    void drawBands(uint64_t generation);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    // The current job (written under mutex_ before the generation moves on).
    uint64_t generation_ = 0;
    Job job_ = nullptr;
    void* context_ = nullptr;
    int height_ = 0;
    int bands_ = 0;
    // The next band to take: generation in the high 32 bits, band in the low.
    std::atomic<uint64_t> next_{0};
    std::atomic<int> done_{0};
};

} // namespace eng
