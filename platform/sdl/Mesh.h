#pragma once

#include <vector>

#include "engine/core/Vector.h"

namespace engine {

// Coloured triangles in window pixels, collected by the tessellator and handed to the GPU in one call.
class Mesh {
 public:
  struct Vertex {
    Vector2 position;
    Color color;
  };

  std::vector<Vertex> vertices;
  std::vector<int> indices;  // three per triangle

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  bool Empty() const { return indices.empty(); }
  int AddVertex(Vector2 p, Color c) {
    vertices.push_back({p, c});
    return static_cast<int>(vertices.size()) - 1;
  }
  void AddTriangle(int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  }
};

}  // namespace engine
