#include "engine/services/SaveWriter.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/services/AtomicFile.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace eng::savewriter {

namespace {

class Writer {
public:
    // At process exit: a write in flight is finished, its answer is not taken back
    // (whoever asked for it may be gone).
    ~Writer() { endThread(); }

    void write(const std::string& path, const void* bytes, std::size_t size, Done done) {
        join();
        // Started with the first save (at launch, as a rule), not in the frame of the
        // first save made in play.
        if (!thread_.joinable()) {
            start();
        }
        if (!inFrame_) {
            const bool ok = atomicfile::write(path, bytes, size);
            if (done) {
                done(ok);
            }
            return;
        }
        // The snapshot goes into storage kept from the last write (no allocation once
        // it has held a profile's bytes). The thread reads it only while it is pending.
        const auto* from = static_cast<const std::uint8_t*>(bytes);
        path_.assign(path);
        bytes_.assign(from, from + size);
        done_ = std::move(done);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_ = true;
        }
        wake_.notify_all();
        inFlight_ = true;
    }

    double join() {
        if (!inFlight_) {
            return 0.0;
        }
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        bool ok = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return !pending_; });
            ok = ok_;
        }
        const std::chrono::duration<double> waited = Clock::now() - start;
        inFlight_ = false;
        logging::writeHeld(held_);
        // Taken out first: `done` may save again.
        Done done = std::move(done_);
        done_ = nullptr;
        if (done) {
            done(ok);
        }
        return waited.count();
    }

    bool inFlight() const { return inFlight_; }
    void frameBegins() { inFrame_ = true; }
    double frameEnds() {
        inFrame_ = false;
        return join();
    }

    void stop() {
        join();
        endThread();
    }

private:
    void endThread() {
        if (!thread_.joinable()) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
        stopping_ = false;
    }

    void start() {
        thread_ = std::thread([this] { run(); });
        if (!resetRegistered_) {
            resetRegistered_ = true;
            lifecycle::onReset([this] {
                resetRegistered_ = false;
                inFrame_ = false;
                stop();
            });
        }
    }

    void run() {
        logging::holdOnThisThread(&held_);
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return pending_ || stopping_; });
            if (!pending_) {
                break; // stopping, with nothing left to write
            }
            lock.unlock();
            const bool ok = atomicfile::write(path_, bytes_.data(), bytes_.size());
            lock.lock();
            ok_ = ok;
            pending_ = false;
            wake_.notify_all();
        }
        logging::holdOnThisThread(nullptr);
    }

    // Main thread only.
    bool inFrame_ = false;
    bool inFlight_ = false;
    bool resetRegistered_ = false;
    Done done_;
    std::thread thread_;
    // Handed to the thread while pending_ is set; the main thread touches them again
    // only after the thread has cleared it.
    std::string path_;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::string> held_;
    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stopping_ = false;
    bool ok_ = false;
};

Writer& writer() {
    static Writer w;
    return w;
}

} // namespace

void write(const std::string& path, const void* bytes, std::size_t size, Done done) {
    writer().write(path, bytes, size, std::move(done));
}

double join() {
    return writer().join();
}

bool inFlight() {
    return writer().inFlight();
}

void frameBegins() {
    writer().frameBegins();
}

double frameEnds() {
    return writer().frameEnds();
}

void shutdown() {
    writer().stop();
}

} // namespace eng::savewriter
