/*
 * Checks the in-app purchase table against a recording host. Requests go out through IAPInventory
 * and are read back from the host's recorded calls; the tests then play the store by calling the
 * HostCallbacks functions directly, with no frames to step. Each answer updates the table first
 * and foremost, and reaches the stored callback only while the requester that came with it still
 * exists and has not withdrawn. The tests therefore look at three things: the arguments sent, the
 * entries afterwards and the callbacks that ran.
 */
#include "RecordingHost.h"

#include "platform/HostCallbacks.h"
#include "platform/IAPInventory.h"

#include "engine/base/Log.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

const std::string kCoin1 = "com.tolvinar.pondervale.packagecoin1";
const std::string kCoin2 = "com.tolvinar.pondervale.packagecoin2";
const std::string kCoin3 = "com.tolvinar.pondervale.packagecoin3";
const std::string kCoin4 = "com.tolvinar.pondervale.packagecoin4";

class IAPInventoryTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Constructing the host is what installs it as the native backend, so it has to exist
        // before a test makes its first request.
        host = std::make_unique<testsupport::RecordingHost>();
        eng::logcapture::setEcho(false);
    }
    void TearDown() override {
        eng::logcapture::setEcho(true);
        EngineTest::TearDown();
    }
    IAPInventory* iap() { return IAPInventory::getInstance(); }
    std::unique_ptr<testsupport::RecordingHost> host;
    IAPRequester requester; // a requester that outlives every answer
};

TEST_F(IAPInventoryTest, StartsWithTheFourCoinPackages) {
    const auto& skus = iap()->getSkus();
    ASSERT_EQ(skus.size(), 4u);
    int i = 0;
    for (const std::string& id : {kCoin1, kCoin2, kCoin3, kCoin4}) {
        SCOPED_TRACE(id);
        // The built-in identifier list has to keep this order as well; `i` walks it in step with
        // the loop.
        EXPECT_EQ(IAPInventory::productIds().at(i++), id);
        EXPECT_EQ(iap()->getSku(id), (SkuItem{id, "", "", false}));
    }
}

TEST_F(IAPInventoryTest, GetSkuOfAnUnknownIdentifierAddsNothing) {
    // An unknown identifier reads as a default item. The size check after it shows that the lookup
    // did not insert one.
    EXPECT_EQ(iap()->getSku("com.example.unknown"), SkuItem{});
    EXPECT_EQ(iap()->getSkus().size(), 4u);
}

TEST_F(IAPInventoryTest, QueryAnswerForANewProductExtendsTheNextQuery) {
    int answered = 0;
    iap()->queryInventory([&] { ++answered; }, requester);
    ASSERT_EQ(host->callsOf("queryIAPItems").size(), 1u);
    // Copied on purpose: callsOf returns a temporary vector, so a plain reference to its element
    // would dangle after this statement.
    const auto first = host->callsOf("queryIAPItems")[0];
    EXPECT_EQ(first.classPath, "com/carrowdeen/fable/NativeUtils");
    EXPECT_EQ(first.signature, "([Ljava/lang/String;Z)V");
    // The identifiers travel as one array argument, hence the nested brackets, followed by the
    // boolean.
    EXPECT_EQ(first.args, nlohmann::json::parse(R"([[
        "com.tolvinar.pondervale.packagecoin1", "com.tolvinar.pondervale.packagecoin2",
        "com.tolvinar.pondervale.packagecoin3", "com.tolvinar.pondervale.packagecoin4"], true])"));

    // "…packagecoin0" sorts before every known package.
    const std::string extra = "com.tolvinar.pondervale.packagecoin0";
    HostCallbacks::nativeQueryIAPItems({kCoin2, extra}, {"$1.99", "$0.49"},
                                       {"Heap of coins", "Handful"}, {true, false});
    EXPECT_EQ(answered, 1);
    // The answer's arrays are matched by index. The first text array ("$1.99") ends up in the
    // third field of SkuItem and the second ("Heap of coins") in the second field, so the two swap
    // places on the way in.
    EXPECT_EQ(iap()->getSku(kCoin2), (SkuItem{kCoin2, "Heap of coins", "$1.99", true}));
    EXPECT_EQ(iap()->getSku(extra), (SkuItem{extra, "Handful", "$0.49", false}));

    iap()->queryInventory([] {}, requester);
    const auto second = host->callsOf("queryIAPItems").at(1);
    // The query lists identifiers in sorted order, not in order of arrival: the product learned
    // last comes first here.
    EXPECT_EQ(second.args[0], nlohmann::json::array({extra, kCoin1, kCoin2, kCoin3, kCoin4}));
    EXPECT_EQ(second.args[1], true);
}

TEST_F(IAPInventoryTest, AnEmptyAnswerStoresNothingAndStillCallsBack) {
    int answered = 0;
    iap()->queryInventory([&] { ++answered; }, requester);
    HostCallbacks::nativeQueryIAPItems({}, {}, {}, {});
    // The count proves that the callback runs even when there is nothing to store; a screen
    // waiting for the answer still hears that it came.
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(iap()->getSkus().size(), 4u);
}

TEST_F(IAPInventoryTest, ShortDetailArraysAreReadOnlyAsFarAsTheyGo) {
    int answered = 0;
    iap()->queryInventory([&] { ++answered; }, requester);
    // Four identifiers, but only two owned flags and three texts of one kind.
    HostCallbacks::nativeQueryIAPItems({kCoin1, kCoin2, kCoin3, kCoin4}, {"a", "b", "c"},
                                       {"A", "B", "C", "D"}, {true, true});
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(iap()->getSku(kCoin1), (SkuItem{kCoin1, "A", "a", true}));
    EXPECT_EQ(iap()->getSku(kCoin2), (SkuItem{kCoin2, "B", "b", true}));
    // Texts "c" and "C" did arrive for the third product, but the shortest array has two elements,
    // so only indexes 0 and 1 are read and this entry keeps its empty values.
    EXPECT_EQ(iap()->getSku(kCoin3), (SkuItem{kCoin3, "", "", false}));
    EXPECT_TRUE(
        eng::logcapture::contains("4 identifiers but detail arrays of 3, 4 and 2; reading 2"));
}

TEST_F(IAPInventoryTest, AnswersWithoutAnIdentifierChangeNoEntry) {
    // An empty identifier must not become a key of the table, either from a query answer or from a
    // purchase answer.
    HostCallbacks::nativeQueryIAPItems({""}, {"x"}, {"y"}, {true});
    HostCallbacks::nativePurchaseItem("", false);
    EXPECT_EQ(iap()->getSkus().size(), 4u);
    EXPECT_EQ(iap()->getSku(""), SkuItem{});
}

TEST_F(IAPInventoryTest, PurchaseOutcomeReachesTheCallbackAndFailureClearsOwned) {
    // The store reports coin3 as owned.
    HostCallbacks::nativeQueryIAPItems({kCoin3}, {""}, {""}, {true});
    // Without this precondition the later check that a failed purchase clears the flag could pass
    // on an entry that was never owned.
    ASSERT_TRUE(iap()->getSku(kCoin3).owned);

    std::vector<std::pair<std::string, bool>> outcomes;
    iap()->purchaseItem(
        kCoin3, true, [&](const std::string& id, bool ok) { outcomes.emplace_back(id, ok); },
        requester);
    // Consumable: the table is left as it is until the host answers.
    EXPECT_TRUE(iap()->getSku(kCoin3).owned);
    const auto buy = host->callsOf("purchaseIAPItem").at(0);
    EXPECT_EQ(buy.signature, "(Ljava/lang/String;Z)V");
    EXPECT_EQ(buy.args, nlohmann::json::array({kCoin3, true}));

    HostCallbacks::nativePurchaseItem(kCoin3, false);
    EXPECT_FALSE(iap()->getSku(kCoin3).owned);
    // The callback stays stored: a second answer reaches it too.
    HostCallbacks::nativePurchaseItem(kCoin3, true);
    EXPECT_EQ(outcomes,
              (std::vector<std::pair<std::string, bool>>{{kCoin3, false}, {kCoin3, true}}));
}

TEST_F(IAPInventoryTest, NonConsumablePurchaseMarksOwnedAtOnce) {
    // The product is not in the table yet. The purchase creates its entry and sets it owned before
    // any answer, and the failure reported below takes the flag back.
    iap()->purchaseItem("com.example.noads", false, nullptr, requester);
    EXPECT_TRUE(iap()->getSku("com.example.noads").owned);
    EXPECT_EQ(host->callsOf("purchaseIAPItem").at(0).args,
              nlohmann::json::array({"com.example.noads", false}));
    // No callback stored: the answer only updates the table.
    HostCallbacks::nativePurchaseItem("com.example.noads", false);
    EXPECT_FALSE(iap()->getSku("com.example.noads").owned);
}

TEST_F(IAPInventoryTest, ConsumeClearsOwnedBeforeTheHostConfirms) {
    HostCallbacks::nativeQueryIAPItems({kCoin1}, {""}, {""}, {true});
    iap()->consumeItem(kCoin1);
    // No answer from the host was given in between, so the flag was cleared by the request itself.
    EXPECT_FALSE(iap()->getSku(kCoin1).owned);
    const auto consume = host->callsOf("consumeIAPItem").at(0);
    EXPECT_EQ(consume.signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(consume.args, nlohmann::json::array({kCoin1}));
}

TEST_F(IAPInventoryTest, AnswersDoNotReachARequesterThatIsGone) {
    int queried = 0;
    int purchased = 0;
    {
        // The requester stands for the lifetime of whoever asked. Its destruction at the end of
        // this block is what cuts off both callbacks.
        IAPRequester shop; // the coin shop popup's member
        iap()->queryInventory([&] { ++queried; }, shop);
        iap()->purchaseItem(
            kCoin1, true, [&](const std::string&, bool) { ++purchased; }, shop);
    } // the player left the screen
    HostCallbacks::nativeQueryIAPItems({kCoin2}, {"p"}, {"t"}, {true});
    // This answer names the product that was asked for, so only the missing requester can keep the
    // callback from running.
    HostCallbacks::nativePurchaseItem(kCoin1, false);
    EXPECT_EQ(queried, 0);
    EXPECT_EQ(purchased, 0);
    // The table still follows the store.
    EXPECT_TRUE(iap()->getSku(kCoin2).owned);
    EXPECT_TRUE(eng::logcapture::contains("requester of this store answer is gone"));

    // A new requester's request is answered again.
    IAPRequester next;
    iap()->queryInventory([&] { ++queried; }, next);
    HostCallbacks::nativeQueryIAPItems({}, {}, {}, {});
    EXPECT_EQ(queried, 1);
    // Withdrawing has the same effect as destroying the requester, for an object that lives on:
    // the next answer leaves the count at 1.
    next.withdraw();
    HostCallbacks::nativeQueryIAPItems({}, {}, {}, {});
    EXPECT_EQ(queried, 1);
}

TEST_F(IAPInventoryTest, ASecondRequestTakesOverTheAnswer) {
    std::vector<std::string> who;
    iap()->queryInventory([&] { who.push_back("first"); }, requester);
    iap()->queryInventory([&] { who.push_back("second"); }, requester);
    HostCallbacks::nativeQueryIAPItems({}, {}, {}, {});
    // One query callback is kept at a time, so a single answer runs only the newest and the first
    // is dropped without being called.
    EXPECT_EQ(who, (std::vector<std::string>{"second"}));
}

TEST_F(IAPInventoryTest, ACallbackMayMakeTheNextRequest) {
    int purchases = 0;
    iap()->purchaseItem(
        kCoin1, true,
        [&](const std::string&, bool) {
            // Counted before the nested request, because that request replaces the stored callback
            // while this one is still executing. The first answer brings the count to 1, the
            // second reaches the inner callback and makes it 2.
            ++purchases;
            // Replaces the callback that is running.
            iap()->purchaseItem(
                kCoin2, true,
                [&](const std::string& id, bool) {
                    EXPECT_EQ(id, kCoin2);
                    ++purchases;
                },
                requester);
        },
        requester);
    HostCallbacks::nativePurchaseItem(kCoin1, true);
    HostCallbacks::nativePurchaseItem(kCoin2, true);
    EXPECT_EQ(purchases, 2);
}

} // namespace
