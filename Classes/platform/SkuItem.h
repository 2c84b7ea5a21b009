#pragma once
// One store product as the game knows it.

#include <string>

struct SkuItem {
    std::string productId;
    std::string text1;  // a detail text from the host's product query (its third array)
    std::string text2;  // a detail text from the host's product query (its second array)
    bool owned = false; // bought and not yet consumed

    bool operator==(const SkuItem&) const = default;
};
