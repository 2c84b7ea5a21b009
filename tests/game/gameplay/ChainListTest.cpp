// The chain's list as a table: a run of joins, steps back and releases over plain
// nodes, and the chain it leaves, read from the tip and in the order linked.
#include "gameplay/GameplayRules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

struct Node {
    char name = '?';
    Node* chainPrev = nullptr;
    Node* chainNext = nullptr;
};

using Chain = gameplayrules::LinkedChain<Node>;

// One step of a run: 'S'tart, 'J'oin or 'B'ack with a node named a..e ('B' takes none),
// 'A'dvance, 'C'lear.
struct Op {
    char kind;
    char node = ' ';
};

struct ChainCase {
    const char* rule;
    std::vector<Op> run;
    std::string fromTip;   // names from the tip to the first node linked
    std::string leftAlone; // nodes with no links at all afterwards (a chain of one has none)
};

std::string fromTip(const Chain& chain) {
    std::string out;
    chain.forEachFromTip([&](Node* n, int i) {
        EXPECT_EQ(i, static_cast<int>(out.size()));
        out += n->name;
    });
    return out;
}

TEST(ChainList, JoinsStepsBackAndReleasesKeepOneListInOrder) {
    const ChainCase cases[] = {
        {"nothing drawn", {}, "", "abcde"},
        {"a first pet is a chain of one", {{'S', 'a'}}, "a", "abcde"},
        {"joining makes the new pet the tip", {{'S', 'a'}, {'J', 'b'}, {'J', 'c'}}, "cba", "de"},
        {"a join on an empty chain starts it", {{'J', 'a'}, {'J', 'b'}}, "ba", "cde"},
        {"back one pet: the old tip leaves, unlinked",
         {{'S', 'a'}, {'J', 'b'}, {'J', 'c'}, {'B'}},
         "ba",
         "cde"},
        {"back to the first pet", {{'S', 'a'}, {'J', 'b'}, {'B'}}, "a", "abcde"},
        {"back from a chain of one empties it", {{'S', 'a'}, {'B'}}, "", "abcde"},
        {"back on an empty chain does nothing", {{'B'}}, "", "abcde"},
        {"back then on again", {{'S', 'a'}, {'J', 'b'}, {'B'}, {'J', 'c'}}, "ca", "bde"},
        {"a start drops the old chain's links on that pet",
         {{'S', 'a'}, {'J', 'b'}, {'S', 'b'}},
         "b",
         "bcde"},
        {"the release walks the tip on, links kept",
         {{'S', 'a'}, {'J', 'b'}, {'J', 'c'}, {'A'}},
         "ba",
         "de"},
        {"cleared: no chain, links kept", {{'S', 'a'}, {'J', 'b'}, {'C'}}, "", "cde"},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.rule);
        std::array<Node, 5> nodes;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            nodes[k].name = static_cast<char>('a' + k);
        }
        Node* tip = nullptr;
        Chain chain(tip);
        for (const Op& op : c.run) {
            Node* n = op.node == ' ' ? nullptr : &nodes[static_cast<std::size_t>(op.node - 'a')];
            switch (op.kind) {
            case 'S':
                chain.start(n);
                break;
            case 'J':
                chain.join(n);
                break;
            case 'B':
                chain.stepBack();
                break;
            case 'A':
                chain.advance();
                break;
            case 'C':
                chain.clear();
                break;
            }
        }
        EXPECT_EQ(fromTip(chain), c.fromTip);
        EXPECT_EQ(chain.length(), static_cast<int>(c.fromTip.size()));
        EXPECT_EQ(chain.empty(), c.fromTip.empty());
        EXPECT_EQ(tip, chain.getTip()) << "the owner's tip is the chain's";
        std::string alone;
        for (const Node& n : nodes) {
            if (n.chainPrev == nullptr && n.chainNext == nullptr) {
                alone += n.name;
            }
            EXPECT_EQ(chain.contains(&n), c.fromTip.find(n.name) != std::string::npos) << n.name;
        }
        EXPECT_EQ(alone, c.leftAlone);
        // In the order linked the chain reads backwards; past its ends there is nothing.
        const std::string linked(c.fromTip.rbegin(), c.fromTip.rend());
        for (int i = 0; i < static_cast<int>(linked.size()); ++i) {
            ASSERT_NE(chain.linkedAt(i), nullptr) << i;
            EXPECT_EQ(chain.linkedAt(i)->name, linked[static_cast<std::size_t>(i)]) << i;
        }
        EXPECT_EQ(chain.linkedAt(static_cast<int>(linked.size())), nullptr);
        EXPECT_EQ(chain.linkedAt(-1), nullptr);
        if (linked.size() >= 2) {
            EXPECT_TRUE(chain.isBeforeTip(chain.linkedAt(static_cast<int>(linked.size()) - 2)));
            EXPECT_FALSE(chain.isBeforeTip(chain.getTip()));
        }
    }
}

// A visit may take its node out of the chain (a pet set back to idle drops its links):
// the walk still reaches every node.
TEST(ChainList, AWalkSurvivesVisitsThatUnlinkTheirNode) {
    std::array<Node, 4> nodes{{{'a'}, {'b'}, {'c'}, {'d'}}};
    Node* tip = nullptr;
    Chain chain(tip);
    for (Node& n : nodes) {
        chain.join(&n);
    }
    std::string seen;
    chain.forEachFromTip([&](Node* n, int) {
        chain.advance();
        n->chainPrev = nullptr;
        n->chainNext = nullptr;
        seen += n->name;
    });
    EXPECT_EQ(seen, "dcba");
    EXPECT_TRUE(chain.empty());
}

} // namespace
