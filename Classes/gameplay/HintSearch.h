#pragma once
// The longest-chain search of the tutorial hints, on a group of pets seen as a graph:
// node i is the group's i-th pet, links[i] its linkable neighbours in their order.
//
// Contract: longestPath extends a path through the links and returns the longest
// simple chain, the first one found in depth-first order on equal length (neighbours
// tried in their order) — unless it is beaten or matched by `atLeast`, the length of
// a chain already found elsewhere, in which case it returns an empty list. An
// exhaustive search is exponential in the group's size, so the search runs on a
// work budget (one unit per link looked at; the pruning test has a budget of its
// own). Whenever the plain exhaustive search would finish within the link budget the
// answer is exactly the exhaustive one; once the budget is spent the search stops
// and returns the longest chain it has found (Budget::exhausted tells).
// Pruning never changes the answer: a branch is skipped only when the pets it could
// still reach cannot make a chain longer than the best one so far.
//
// Ownership: plain values; a Budget is meant to be shared by every search of one hint.

#include <cstdint>
#include <vector>

namespace hintsearch {

struct Graph {
    std::vector<std::vector<int>> links;
    int size() const { return static_cast<int>(links.size()); }
};

class Budget {
public:
    // Link visits, and the pruning test's visits, one hint may spend.
    static constexpr std::int64_t kLinkUnits = 150000;
    static constexpr std::int64_t kBoundUnits = 300000;

    Budget() = default;
    Budget(std::int64_t linkUnits, std::int64_t boundUnits)
        : links(linkUnits), bounds(boundUnits) {}

    // False, and exhausted from then on, once the link units are spent.
    bool spendLink() {
        if (links <= 0) {
            linkSpent = true;
            return false;
        }
        --links;
        return true;
    }
    bool spendBound(std::int64_t n) {
        bounds -= n;
        return bounds >= 0;
    }
    bool exhausted() const { return linkSpent; }
    std::int64_t linksLeft() const { return links < 0 ? 0 : links; }

private:
    std::int64_t links = kLinkUnits;
    std::int64_t bounds = kBoundUnits;
    bool linkSpent = false;
};

// The longest chain extending `path` (non-empty, of distinct nodes), longer than
// `atLeast` pets; empty when none is longer than `atLeast`.
std::vector<int> longestPath(const Graph& graph, const std::vector<int>& path, Budget& budget,
                             int atLeast = 0);

// The plain exhaustive search, with no pruning; `work` counts its link visits (the
// units of Budget). It gives up, returning an empty list, once `work` passes
// `giveUpAfter`. For tests and benchmarks.
std::vector<int> longestPathExhaustive(const Graph& graph, std::vector<int> path,
                                       std::int64_t& work, std::int64_t giveUpAfter);

} // namespace hintsearch
