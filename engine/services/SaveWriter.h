#pragma once
// The durable writes a frame makes, on a thread of their own, finished before the
// frame is shown.
//
// While the director runs a frame (from frameBegins() to frameEnds(), which it calls
// once the frame is drawn and before it is shown), write() copies the bytes, hands
// them to the writer thread and returns: the thread runs atomicfile::write while the
// frame goes on, and frameEnds() waits for it. So what a frame saved is on disk before
// the player sees that frame. Outside a frame (start-up, tools, tests calling the game
// directly) write() writes at once and returns when the file is in place.
//
// - One write at a time, in the order they were asked for: a write asked while one is
//   in flight first waits for it, so a newer snapshot is never overtaken by an older.
// - The result comes back on the main thread: `done(ok)` runs in join() (or in
//   write() itself, for a write made at once), right after the lines the write
//   logged, which the writer thread holds and join() writes to the log in order.
// - join() may be called at any time; with nothing in flight it does nothing. Who
//   reads or writes the same file by other means joins first.
// - A kill at any moment leaves the file old or new, whole (atomicfile::write).
//
// Main thread only. The thread starts with the first write (at launch, as a rule,
// so not in a frame of play) and is joined by shutdown() (the hosts at exit,
// lifecycle::resetAll()) or at process exit.

#include <cstddef>
#include <functional>
#include <string>

namespace eng::savewriter {

// Told whether the file was written (atomicfile::write's answer).
using Done = std::function<void(bool ok)>;

// Replaces `path` by `size` bytes through atomicfile::write: in the background while
// a frame runs, else at once. `done` may be empty.
void write(const std::string& path, const void* bytes, std::size_t size, Done done);

// Waits for the write in flight, if any, and runs its `done`. Returns the seconds
// waited (0 with nothing in flight; the clock is read only when something is).
double join();

// True while a write is in flight (not joined yet).
bool inFlight();

// The director: a frame's logic begins (writes from now on go to the thread) / the
// frame is drawn and about to be shown (joins; writes from now on are made at once).
// frameEnds() returns the seconds join() waited.
void frameBegins();
double frameEnds();

// Joins the write in flight and ends the thread (a later write starts it again).
void shutdown();

} // namespace eng::savewriter
