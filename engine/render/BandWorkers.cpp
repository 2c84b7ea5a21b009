/*
 * Splits a frame's rows into bands that the helpers and the calling thread claim through one
 * atomic counter. run() publishes a job under the mutex with a new generation number, wakes the
 * helpers, joins in through drawBands() and sleeps until the done count reaches the band count.
 * The generation keeps a helper that wakes late from claiming bands of a newer job.
 */
#include "engine/render/BandWorkers.h"

#include <algorithm>

namespace eng {

BandWorkers::BandWorkers(int threads) {
    threads_.reserve(static_cast<std::size_t>(std::max(threads, 0)));
    for (int i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { helperLoop(); });
    }
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so a helper between testing its condition and sleeping cannot miss
        // the wake-up.
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) {
        t.join();
    }
}

void BandWorkers::helperLoop() {
    uint64_t seen = 0;
    for (;;) {
        uint64_t generation = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) {
                return;
            }
            seen = generation = generation_;
        }
        drawBands(generation);
    }
}

void BandWorkers::drawBands(uint64_t generation) {
    Job job = nullptr;
    void* context = nullptr;
    int height = 0, bands = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (generation_ != generation) {
            return; // a later frame has started: its bands are not ours to take
        }
        job = job_;
        context = context_;
        height = height_;
        bands = bands_;
    }
    const uint64_t tag = generation << 32;
    uint64_t cur = next_.load();
    while ((cur & ~0xffffffffull) == tag && static_cast<int>(cur & 0xffffffffull) < bands) {
        // The swap claims one band; it fails once the counter carries a newer generation, so this
        // copy of the job never draws a later frame's band.
        if (!next_.compare_exchange_weak(cur, cur + 1)) {
            continue; // another thread took it; `cur` holds the new value
        }
        const int band = static_cast<int>(cur & 0xffffffffull);
        const int y0 = band * kBandRows;
        job(context, y0, std::min(y0 + kBandRows, height));
        if (done_.fetch_add(1) + 1 == bands) {
            done_.notify_all();
        }
        cur = next_.load();
    }
}

void BandWorkers::run(int height, Job job, void* context) {
    if (height <= 0 || !job) {
        return;
    }
    // Rounds up: 100 rows give 4 bands, the last one rows 96 to 99.
    const int bands = (height + kBandRows - 1) / kBandRows;
    if (threads_.empty() || bands == 1) {
        job(context, 0, height);
        return;
    }
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        generation = ++generation_;
        job_ = job;
        context_ = context;
        height_ = height;
        bands_ = bands;
        done_.store(0);
        next_.store((generation & 0xffffffffull) << 32);
    }
    wake_.notify_all();
    drawBands(generation);
    // No band is left to claim, but helpers may still be drawing theirs with the caller's context.
    for (int done = done_.load(); done < bands; done = done_.load()) {
        done_.wait(done);
    }
}

} // namespace eng
