#pragma once
// A full-screen grouping node (content size = visible size).

#include "engine/scene/Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    std::string typeName() const override { return "Layer"; }
};

} // namespace eng
