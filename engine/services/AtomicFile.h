#pragma once
// Saving a file so that a crash, a full disk or a second process never leaves it
// half-written: the one write routine behind every file the game saves.
//
// write(path) runs these steps, in order, and stops at the first that fails:
//   Create      a temporary beside the target, "<path>.tmp-XXXXXX" (unique per call)
//   Write       the bytes (as many write calls as the system needs)
//   Sync        fsync of the temporary
//   Close
//   Rename      the temporary over <path>
//   SyncFolder  fsync of the folder, so that the rename itself survives a power cut
// At every instant <path> is either the old file, whole, or the new one, whole. A
// failure removes the temporary, logs one line naming the file and returns false;
// the old file is untouched. A kill leaves at most a whole or partial temporary,
// which leftovers() finds and removeLeftovers() clears.
//
// keepAside(path) keeps a damaged file under a name that never overwrites an earlier
// one ("<path>.bad", then "<path>.bad-2", "-3", ...). It hard-links, so <path> stays
// where it is until a repaired file is renamed over it; where the file system cannot
// link (a folder, some file systems) it renames instead, never over an existing name.
//
// Called on the main thread, or on the save writer's thread (SaveWriter.h) for the
// profile; two calls never write the same file at once. Lines are logged on the
// calling thread (a writer thread holds them for the main thread).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng::atomicfile {

enum class Step { Create, Write, Sync, Close, Rename, SyncFolder, Done, KeepAside };
const char* stepName(Step step);

// Replaces `path` by `size` bytes, as above. The folder must exist.
bool write(const std::string& path, const void* bytes, std::size_t size);

// Writes an output the user named (a state dump, a recording, a screenshot): a
// regular file, or a name not yet taken, is replaced through write() above; a
// symbolic link is followed and its target written the same way (the link stays); a
// path that is not a regular file (a FIFO, a device, standard output as /dev/stdout)
// is opened and written straight through, never renamed over. A folder is refused,
// and no folder is created: the folder of the path must exist. False with a short
// reason in `error` on failure.
bool writeOutput(const std::string& path, const void* bytes, std::size_t size, std::string& error);

// True for the name of a temporary a write makes (finished or not).
bool isTemporaryName(const std::string& name);
// Temporaries of `path` left by writes that never finished, newest first.
std::vector<std::string> leftovers(const std::string& path);
// Removes them; returns how many were removed.
int removeLeftovers(const std::string& path);

// Keeps the file at `path` aside, as above. Returns the kept name, or an empty string
// (with `error` set) when it could not be kept. When an earlier kept copy already is
// this very file (same inode), that name is returned and nothing new is made.
std::string keepAside(const std::string& path, std::string& error);
// Kept copies of `path`, newest first.
std::vector<std::string> keptCopies(const std::string& path);

namespace testing {
// A failure-injection seam for tests: `hook` is called before every step above (and
// with Done after the last). `done` is how many bytes were written so far. Returning
// a negative value makes that step fail (ENOSPC for Write, EIO otherwise); for Write a
// value > 0 caps the bytes that write call may write; 0 lets the step run as it would.
// A test may also end the process inside the hook. Cleared by lifecycle::resetAll().
// The hook runs on the thread that writes (the save writer's, for a save made while
// a frame runs); each write asks the hook that was set when it began, so a hook set
// while a write is in flight applies from the next one.
using Hook = std::function<long(Step step, std::size_t done)>;
void setHook(Hook hook);
} // namespace testing

} // namespace eng::atomicfile
