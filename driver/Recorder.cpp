/*
 * Records a run as script text that can be played back. Touches arrive through the director's
 * observer and commands through note(), and both are stored as finished lines with the frame they
 * happened in. text() turns those frame numbers into "frames N" waits between the lines and weaves
 * in host events as comments; write() saves the result.
 */
#include "driver/Recorder.h"

#include "engine/core/Director.h"
#include "engine/core/StateDump.h"
#include "engine/services/AtomicFile.h"

#include <cstdio>

namespace driver {

namespace {

const char* phaseWord(eng::TouchPhase phase) {
    switch (phase) {
    case eng::TouchPhase::Began:
        return "down";
    case eng::TouchPhase::Moved:
        return "move";
    case eng::TouchPhase::Ended:
        return "up";
    case eng::TouchPhase::Cancelled:
        return "cancel";
    }
    return "cancel";
}

// Shortest text that reads back as the same float.
std::string exact(float v) {
    // Nine significant digits are enough for any float, so the loop ends with an exact text. 0.1f
    // is done at 6 digits, while 16777216 needs 8, since 6 read back as 16777200.
    char buf[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        float back = 0.f;
        std::sscanf(buf, "%f", &back);
        if (back == v) {
            break;
        }
    }
    return buf;
}

// note() drops every other kind of command.
bool changesTheGame(CommandKind kind) {
    return kind == CommandKind::Level || kind == CommandKind::Scene || kind == CommandKind::Host ||
           kind == CommandKind::Cheat;
}

} // namespace

Recorder::Recorder(std::string header) : header_(std::move(header)) {
    entries_.reserve(4096);
}

Recorder::~Recorder() {
    // A recorder that was never attached leaves the observer alone, as it may belong to another
    // one.
    if (attached_) {
        eng::Director::getInstance()->setTouchObserver(nullptr, nullptr);
    }
}

void Recorder::attach() {
    // The director gets a raw pointer to this object, so the recorder must not move while
    // attached.
    eng::Director::getInstance()->setTouchObserver(&Recorder::onTouch, this);
    attached_ = true;
}

void Recorder::onTouch(void* context, eng::TouchPhase phase, int id, eng::Vec2 design,
                       std::uint64_t frame) {
    auto* self = static_cast<Recorder*>(context);
    std::string line = "touch ";
    line += phaseWord(phase);
    line += ' ';
    line += exact(design.x);
    line += ' ';
    line += exact(design.y);
    // Finger 0 is left out; another finger is named, so a second finger plays back too.
    if (id != 0) {
        line += ' ';
        line += std::to_string(id);
    }
    self->entries_.push_back({frame, std::move(line)});
}

void Recorder::note(const Command& command) {
    if (!changesTheGame(command.kind)) {
        return;
    }
    std::string line = command.text;
    if (command.kind == CommandKind::Level) {
        // Also `--level N --boosters LIST` from the command line: as a script line.
        line = "level";
        line += ' ';
        line += std::to_string(command.number);
        for (int b : command.boosters) {
            line += ' ';
            line += std::to_string(b);
        }
    }
    entries_.push_back({eng::Director::getInstance()->getTotalFrames(), std::move(line)});
}

// `cursor` is the frame the text has reached. Entries at frames 10, 10 and 25 with a final frame
// of 40 give "frames 10", two lines, "frames 15", one line and "frames 15".
std::string Recorder::text(std::uint64_t finalFrame, const nlohmann::json& hostEvents) const {
    std::string out = header_;
    std::uint64_t cursor = 0;
    std::size_t nextEvent = 0;
    const bool haveEvents = hostEvents.is_array();
    auto advanceTo = [&](std::uint64_t frame) {
        // Host events that happened in the frames skipped, as comments.
        while (haveEvents && nextEvent < hostEvents.size()) {
            const nlohmann::json& e = hostEvents[nextEvent];
            const std::uint64_t at = e.value("frame", std::uint64_t{0});
            // Stopping at the first later event relies on the events being in frame order. Events
            // of the same frame as an entry come out before it.
            if (at > frame) {
                break;
            }
            // The frame numbers are unsigned, so the difference is taken only when it is positive;
            // an event behind the cursor is written without a wait.
            if (at > cursor) {
                out += "frames " + std::to_string(at - cursor) + "\n";
                cursor = at;
            }
            out += "# host: " + e.value("kind", std::string()) + " " +
                   e.value("event", std::string()) + "\n";
            ++nextEvent;
        }
        if (frame > cursor) {
            out += "frames " + std::to_string(frame - cursor) + "\n";
            cursor = frame;
        }
    };
    for (const Entry& e : entries_) {
        advanceTo(e.frame);
        out += e.line + "\n";
    }
    // Adds the wait after the last entry, so playback runs as long as the recording did.
    advanceTo(finalFrame);
    return out;
}

bool Recorder::write(const std::string& path, std::string& error) const {
    const std::optional<nlohmann::json> host = eng::statedump::collectSection("host");
    // Without a host section or its events this is a null value, and text() then writes no host
    // comments.
    const nlohmann::json events =
        host && host->contains("events") ? (*host)["events"] : nlohmann::json();
    const std::string body = text(eng::Director::getInstance()->getTotalFrames(), events);
    std::string why;
    if (!eng::atomicfile::writeOutput(path, body.data(), body.size(), why)) {
        error = "cannot write the recording " + path + " (" + why + ")";
        return false;
    }
    return true;
}

} // namespace driver
