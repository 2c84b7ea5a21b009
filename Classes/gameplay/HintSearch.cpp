// The budgeted longest-chain search of the tutorial hints, and its exhaustive twin.

#include "gameplay/HintSearch.h"

#include <algorithm>
#include <cstddef>

namespace hintsearch {

namespace {

// One instance serves one call: run() seeds the path and an upper limit, visit() grows and shrinks
// that single path depth first, and reachableFrom() counts what is left to reach so that hopeless
// branches are skipped. inPath mirrors path throughout, and stopped makes every level of the
// recursion unwind.
class Search {
public:
    Search(const Graph& graph, Budget& budget) : g(graph), budget(budget) {
        const auto n = static_cast<std::size_t>(g.size());
        inPath.assign(n, 0);
        seen.assign(n, 0);
        queue.reserve(n);
    }

    // best stays empty unless a chain beats atLeast: with a start of 3 pets and atLeast 5, only a
    // chain of 6 or more is recorded.
    std::vector<int> run(const std::vector<int>& start, int atLeast) {
        path = start;
        for (int v : path) {
            inPath[static_cast<std::size_t>(v)] = 1;
        }
        bestLen = static_cast<std::size_t>(std::max(atLeast, 0));
        if (path.size() > bestLen) {
            best = path;
            bestLen = path.size();
        }
        // No chain can be longer than the path and every pet it can still reach.
        const int reach = reachableFrom(path.back());
        // A path of 3 with 4 pets in reach gives a ceiling of 7. Without a count the limit is the
        // whole graph, since a simple chain holds a node once.
        ceiling = reach < 0 ? static_cast<std::size_t>(g.size())
                            : path.size() + static_cast<std::size_t>(reach);
        if (bestLen < ceiling) {
            visit();
        }
        return best;
    }

private:
    void visit() {
        const int last = path.back();
        for (int nb : g.links[static_cast<std::size_t>(last)]) {
            // Charged before the inPath test, so links back into the path cost a unit too, as they
            // do in longestPathExhaustive.
            if (!budget.spendLink()) {
                stopped = true;
                return;
            }
            if (inPath[static_cast<std::size_t>(nb)] != 0) {
                continue;
            }
            path.push_back(nb);
            inPath[static_cast<std::size_t>(nb)] = 1;
            // Strictly longer, so the first chain found wins a tie.
            if (path.size() > bestLen) {
                best = path;
                bestLen = path.size();
                if (bestLen >= ceiling) {
                    stopped = true; // nothing longer exists
                }
            }
            if (!stopped && mayBeat()) {
                visit();
            }
            // Undone before stopped is checked, so path and inPath still agree while the recursion
            // unwinds.
            inPath[static_cast<std::size_t>(nb)] = 0;
            path.pop_back();
            if (stopped) {
                return;
            }
        }
    }

    // Whether the pets still reachable from the path's end could make a longer chain.
    bool mayBeat() {
        if (!boundsOn) {
            return true;
        }
        const int reach = reachableFrom(path.back());
        if (reach < 0) {
            return true;
        }
        // The count includes side branches that one chain could not all visit, so it can only
        // overestimate. With 4 on the path, 2 in reach and a best of 6, the branch is skipped.
        return path.size() + static_cast<std::size_t>(reach) > bestLen;
    }

    // Pets off the path reachable from `from` through pets off the path; −1 once the
    // pruning budget is spent (the search then goes on without pruning).
    int reachableFrom(int from) {
        if (!boundsOn) {
            return -1;
        }
        // A new stamp makes the marks of earlier floods stale without clearing seen.
        ++stamp;
        queue.clear();
        queue.push_back(from);
        seen[static_cast<std::size_t>(from)] = stamp;
        int count = 0;
        std::int64_t work = 0;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const auto& links = g.links[static_cast<std::size_t>(queue[head])];
            work += static_cast<std::int64_t>(links.size()) + 1;
            for (int v : links) {
                const auto i = static_cast<std::size_t>(v);
                if (seen[i] != stamp && inPath[i] == 0) {
                    seen[i] = stamp;
                    queue.push_back(v);
                    ++count;
                }
            }
        }
        // The units are charged after the flood, and the count that overruns them is dropped. The
        // shared budget then stays negative, so later searches on it lose pruning at their first
        // flood.
        if (!budget.spendBound(work)) {
            boundsOn = false;
            return -1;
        }
        return count;
    }

    const Graph& g;
    Budget& budget;
    std::vector<int> path;
    std::vector<char> inPath;
    std::vector<int> best;
    // May exceed best.size(): it starts at atLeast while best is still empty.
    std::size_t bestLen = 0;
    std::size_t ceiling = 0;
    bool stopped = false;
    bool boundsOn = true;
    std::vector<int> seen;
    int stamp = 0;
    std::vector<int> queue;
};

// run() reads path.back() and indexes inPath by node, so empty paths and out-of-range nodes are
// refused here.
bool validPath(const Graph& graph, const std::vector<int>& path) {
    if (path.empty()) {
        return false;
    }
    std::vector<char> in(static_cast<std::size_t>(graph.size()), 0);
    for (int v : path) {
        if (v < 0 || v >= graph.size() || in[static_cast<std::size_t>(v)] != 0) {
            return false;
        }
        in[static_cast<std::size_t>(v)] = 1;
    }
    return true;
}

} // namespace

std::vector<int> longestPath(const Graph& graph, const std::vector<int>& path, Budget& budget,
                             int atLeast) {
    if (!validPath(graph, path)) {
        return {};
    }
    Search search(graph, budget);
    return search.run(path, atLeast);
}

std::vector<int> longestPathExhaustive(const Graph& graph, std::vector<int> path,
                                       std::int64_t& work, std::int64_t giveUpAfter) {
    if (!validPath(graph, path)) {
        return {};
    }
    std::vector<int> best = path;
    const int last = path.back();
    for (int nb : graph.links[static_cast<std::size_t>(last)]) {
        if (++work > giveUpAfter) {
            return {};
        }
        if (std::find(path.begin(), path.end(), nb) != path.end()) {
            continue;
        }
        std::vector<int> next = path;
        next.push_back(nb);
        std::vector<int> candidate =
            longestPathExhaustive(graph, std::move(next), work, giveUpAfter);
        // Giving up discards the partial best, whereas longestPath keeps what it has found.
        if (work > giveUpAfter) {
            return {};
        }
        if (candidate.size() > best.size()) {
            best = std::move(candidate);
        }
    }
    return best;
}

} // namespace hintsearch
