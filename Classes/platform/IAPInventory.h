#pragma once
// The game's side of the platform store: the table of known products, the
// host's query / purchase / consume calls, and the host's answers handed to the
// one callback the last requester left.
//
// Every query and purchase names its requester: the IAPRequester that the object
// making the request (the coin shop popup) holds as a member. Destroying the
// requester withdraws its callbacks, so an answer that arrives after the player
// has left the screen still updates the table but no longer reaches the popup.
// Otherwise a callback stays stored until the next request of the same kind
// replaces it.

#include "platform/SkuItem.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The lifetime token of an object that makes store requests.
class IAPRequester {
public:
    IAPRequester() : alive_(std::make_shared<char>(0)) {}
    IAPRequester(const IAPRequester&) = delete;
    IAPRequester& operator=(const IAPRequester&) = delete;
    // Withdraws every callback left with this requester (as destruction does).
    void withdraw() { alive_ = std::make_shared<char>(0); }

private:
    friend class IAPInventory;
    std::shared_ptr<char> alive_;
};

class IAPInventory {
public:
    using PurchaseCallback = std::function<void(const std::string& productId, bool success)>;
    using QueryCallback = std::function<void()>;

    static IAPInventory* getInstance();

    // Sends the identifiers of every known product, ascending, to the host
    // ("queryIAPItems", with true); `done` runs when the host has answered.
    void queryInventory(QueryCallback done, const IAPRequester& requester);
    // Asks the host to buy a product ("purchaseIAPItem"). A non-consumable
    // product is marked owned at once. `done` receives the host's outcome.
    void purchaseItem(const std::string& productId, bool consumable, PurchaseCallback done,
                      const IAPRequester& requester);
    // Marks the product not owned at once and asks the host to consume it.
    void consumeItem(const std::string& productId);

    // A copy of the product's entry, or an empty record; never adds an entry.
    SkuItem getSku(const std::string& productId) const;
    void addSkuDetail(const SkuItem& item);

    // The host's answers.
    void donePurchaseItem(const std::string& productId, bool success);
    void doneQueryItems();

    const std::map<std::string, SkuItem>& getSkus() const { return skus; }
    // The configured coin packages, in table order (index 0 to 3).
    static std::vector<std::string> productIds();

private:
    IAPInventory();
    static IAPInventory* _instance;

    // A stored callback and its requester's lifetime.
    template <class F> struct Pending {
        F callback;
        std::weak_ptr<char> requester;
        // The callback to run now, or an empty one when its requester is gone.
        F take() const;
    };

    // Sets `owned` of a product, adding its entry when missing (never for "").
    void setOwned(const std::string& productId, bool owned);

    std::map<std::string, SkuItem> skus;
    Pending<PurchaseCallback> purchaseCallback;
    Pending<QueryCallback> queryCallback;
};
