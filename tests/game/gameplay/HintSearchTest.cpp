// The hint's longest-chain search on its own: on random fields it gives exactly the
// exhaustive search's chain (same pets, same order, same tie-breaking) whenever the
// exhaustive search fits in the budget, and otherwise stops on its budget with a
// real chain, the longest it found.

#include "gameplay/HintSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using hintsearch::Budget;
using hintsearch::Graph;

// Pets scattered over a field, linked when closer than `reach`, links in pet order.
Graph randomField(std::mt19937& rng, int pets, float width, float height, float reach) {
    std::uniform_real_distribution<float> x(0.f, width), y(0.f, height);
    std::vector<std::pair<float, float>> at;
    for (int i = 0; i < pets; ++i) {
        at.emplace_back(x(rng), y(rng));
    }
    Graph g;
    g.links.resize(static_cast<std::size_t>(pets));
    for (int i = 0; i < pets; ++i) {
        for (int j = 0; j < pets; ++j) {
            const float dx = at[i].first - at[j].first, dy = at[i].second - at[j].second;
            if (i != j && std::hypot(dx, dy) < reach) {
                g.links[static_cast<std::size_t>(i)].push_back(j);
            }
        }
    }
    return g;
}

bool isChain(const Graph& g, const std::vector<int>& path) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        const auto& l = g.links[static_cast<std::size_t>(path[i - 1])];
        if (std::find(l.begin(), l.end(), path[i]) == l.end()) {
            return false;
        }
        if (std::find(path.begin(), path.begin() + static_cast<long>(i), path[i]) !=
            path.begin() + static_cast<long>(i)) {
            return false;
        }
    }
    return !path.empty();
}

TEST(HintSearchTest, MatchesTheExhaustiveSearchOnRandomFieldsItCanFinish) {
    std::mt19937 rng(17);
    int compared = 0, cutShort = 0;
    for (int field = 0; field < 60; ++field) {
        const int pets = 3 + field % 20;
        const Graph g = randomField(rng, pets, 1200.f, 1200.f, 300.f + 5.f * (field % 20));
        for (int start = 0; start < pets; start += 5) {
            std::int64_t work = 0;
            const std::vector<int> exhaustive =
                hintsearch::longestPathExhaustive(g, {start}, work, Budget::kLinkUnits);
            Budget budget;
            const std::vector<int> found = hintsearch::longestPath(g, {start}, budget);
            ASSERT_TRUE(isChain(g, found));
            EXPECT_EQ(found.front(), start);
            if (work <= Budget::kLinkUnits) {
                ++compared;
                EXPECT_FALSE(budget.exhausted());
                EXPECT_EQ(found, exhaustive) << "field " << field << " start " << start;
            } else {
                ++cutShort; // the exhaustive search gave up: any real chain will do
            }
        }
    }
    EXPECT_GT(compared, 120);
    RecordProperty("cut_short", cutShort);
}

TEST(HintSearchTest, OnEqualLengthTheChainFoundFirstWins) {
    // A star: 0 linked to 1, 2, 3; every chain from 1 has two pets beyond it.
    Graph g;
    g.links = {{1, 2, 3}, {0}, {0}, {0}};
    Budget budget;
    EXPECT_EQ(hintsearch::longestPath(g, {1}, budget), (std::vector<int>{1, 0, 2}));
    // A chain already as long as anything here is not replaced.
    EXPECT_TRUE(hintsearch::longestPath(g, {1}, budget, 3).empty());
    EXPECT_EQ(hintsearch::longestPath(g, {1}, budget, 2), (std::vector<int>{1, 0, 2}));
}

TEST(HintSearchTest, AnImpossiblePathFindsNothing) {
    Graph g;
    g.links = {{1}, {0}};
    Budget budget;
    EXPECT_TRUE(hintsearch::longestPath(g, {}, budget).empty());
    EXPECT_TRUE(hintsearch::longestPath(g, {0, 0}, budget).empty());
    EXPECT_TRUE(hintsearch::longestPath(g, {5}, budget).empty());
}

TEST(HintSearchTest, AFieldTooBigForTheBudgetStopsWithTheLongestChainFound) {
    // A dense field of 100 pets of one colour: the exhaustive search would not end.
    std::mt19937 rng(3);
    const Graph g = randomField(rng, 100, 1400.f, 1600.f, 350.f);
    Budget budget;
    const std::vector<int> found = hintsearch::longestPath(g, {0}, budget);
    EXPECT_TRUE(isChain(g, found));
    EXPECT_GE(found.size(), 20u);
    // A second search on the same spent budget returns at once with what it has.
    const std::vector<int> again = hintsearch::longestPath(g, {1}, budget);
    EXPECT_TRUE(budget.exhausted());
    EXPECT_EQ(again, (std::vector<int>{1}));
}

} // namespace
