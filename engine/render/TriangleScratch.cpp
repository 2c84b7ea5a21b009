#include "engine/render/TriangleScratch.h"

namespace eng {

TriangleScratch& triangleScratch() {
    static TriangleScratch* scratch = new TriangleScratch(); // used until exit
    scratch->vertices.clear();
    scratch->indices.clear();
    return *scratch;
}

} // namespace eng
