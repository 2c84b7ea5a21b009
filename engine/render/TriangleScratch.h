#pragma once
// Vertex and index storage for nodes that build their triangles while they are drawn
// (particle systems, text). Drawing runs on one thread and a renderer copies what it
// is given before drawTriangles() returns, so one pair of buffers, grown to the
// largest list drawn so far, serves every such node: a new burst or label draws
// without asking the heap.

#include "engine/render/Renderer.h"

#include <vector>

namespace eng {

struct TriangleScratch {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

// The shared buffers, emptied (their storage kept).
TriangleScratch& triangleScratch();

} // namespace eng
