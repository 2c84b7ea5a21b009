/*
 * Keeps a table of store products and passes store requests to the host, whose outcomes arrive
 * later through donePurchaseItem and doneQueryItems. A request stores its callback together with a
 * weak reference to the requester's token, and the answer runs the callback only while that token
 * lives. There is one slot for purchases and one for queries, so a second request of a kind
 * replaces the callback of the first.
 */
#include "platform/IAPInventory.h"

#include "platform/NativeUtils.h"
#include "platform/PlatformConfig.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"

IAPInventory* IAPInventory::_instance = nullptr;

IAPInventory* IAPInventory::getInstance() {
    if (!_instance) {
        _instance = new IAPInventory();
        // A reset drops the table and both stored callbacks. The next getInstance() builds a new
        // table from the configuration, so no pointer may be kept across a reset.
        eng::lifecycle::onReset([] {
            delete _instance;
            _instance = nullptr;
        });
    }
    return _instance;
}

IAPInventory::IAPInventory() {
    for (const std::string& id : productIds()) {
        skus[id] = SkuItem{id, "", "", false};
    }
}

std::vector<std::string> IAPInventory::productIds() {
    return platform::PlatformConfig::get().productIds;
}

template <class F> F IAPInventory::Pending<F>::take() const {
    // Tested before the requester, because a slot that was never filled also has an expired weak
    // reference and would be logged as a requester that is gone.
    if (!callback) {
        return F{};
    }
    if (requester.expired()) {
        eng::logf("iap", "the requester of this store answer is gone; its callback is skipped");
        return F{};
    }
    return callback;
}

void IAPInventory::setOwned(const std::string& productId, bool owned) {
    if (productId.empty()) {
        // A null identifier from the host reads as empty; it names no product.
        eng::logf("iap", "store answer without a product identifier; the table is unchanged");
        return;
    }
    SkuItem& item = skus[productId];
    item.productId = productId;
    item.owned = owned;
}

void IAPInventory::queryInventory(QueryCallback done, const IAPRequester& requester) {
    queryCallback = Pending<QueryCallback>{std::move(done), requester.alive_};
    std::vector<std::string> ids;
    ids.reserve(skus.size());
    for (const auto& [id, item] : skus) {
        ids.push_back(id);
    }
    NativeUtils::queryIAPItems(ids, true);
}

void IAPInventory::purchaseItem(const std::string& productId, bool consumable,
                                PurchaseCallback done, const IAPRequester& requester) {
    if (!consumable) {
        setOwned(productId, true);
    }
    // Stored before the host call, so an answer given during that call would already find it.
    purchaseCallback = Pending<PurchaseCallback>{std::move(done), requester.alive_};
    NativeUtils::purchaseIAPItem(productId, consumable);
}

void IAPInventory::consumeItem(const std::string& productId) {
    setOwned(productId, false);
    NativeUtils::consumeIAPItem(productId);
}

SkuItem IAPInventory::getSku(const std::string& productId) const {
    auto it = skus.find(productId);
    return it != skus.end() ? it->second : SkuItem{};
}

void IAPInventory::addSkuDetail(const SkuItem& item) {
    if (item.productId.empty()) {
        eng::logf("iap", "product detail without an identifier ignored");
        return;
    }
    // Replaces the whole entry, so the owned flag kept so far gives way to the one in item.
    skus[item.productId] = item;
}

void IAPInventory::donePurchaseItem(const std::string& productId, bool success) {
    // A success leaves the table alone, as purchaseItem has already marked a non-consumable owned;
    // a failure takes that mark back.
    if (!success) {
        setOwned(productId, false);
    }
    // Run a copy: the callback may make the next request, which replaces the stored one.
    if (PurchaseCallback done = purchaseCallback.take()) {
        done(productId, success);
    }
}

void IAPInventory::doneQueryItems() {
    if (QueryCallback done = queryCallback.take()) {
        done();
    }
}
