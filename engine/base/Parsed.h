#pragma once
// What every reader of outside data returns: the value it read and one line per
// problem it met on the way, for the caller to log with the file's name.
//
//   - Read cleanly: `problems` is empty (clean()).
//   - Read with repairs: `value` holds what could be kept (a damaged save record
//     brought into range, a particle count capped), `problems` says what was changed.
//   - Not usable at all: usable() is false, `value` is the type's default and the
//     first problem says why (a font file that is not a font).
//
// A reader never throws and never logs; the loader that called it logs the problems
// (file, what, what was done instead) and goes on with the value or with a default.
// `Problem` is a line of text unless a reader has more to say (a script names the
// line of the file it stopped at).

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

template <class T, class Problem = std::string> struct Parsed {
    T value{};
    std::vector<Problem> problems;

    bool clean() const { return problems.empty(); }
    bool usable() const { return !failed; }
    // The data could not be used: the value goes back to its default and `why` is
    // the first problem (after any met before it).
    void fail(Problem why) {
        value = T{};
        problems.push_back(std::move(why));
        failed = true;
    }
    // A problem that was repaired; the value stays usable.
    void note(Problem what) { problems.push_back(std::move(what)); }
    // The problems as one line ("a; b"), for a log line or a test's message.
    std::string summary() const requires std::is_same_v<Problem, std::string> {
        std::string out;
        for (const std::string& p : problems) {
            out += out.empty() ? p : "; " + p;
        }
        return out;
    }

private:
    bool failed = false;
};

// `value` read cleanly.
template <class T, class Problem = std::string> Parsed<T, Problem> parsedClean(T value) {
    Parsed<T, Problem> p;
    p.value = std::move(value);
    return p;
}
// Nothing usable, because of `why`.
template <class T, class Problem = std::string>
Parsed<T, Problem> parsedFailure(std::type_identity_t<Problem> why) {
    Parsed<T, Problem> p;
    p.fail(std::move(why));
    return p;
}

} // namespace eng
