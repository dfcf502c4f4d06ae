#include "engine/content/strongly_connected_components.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace engine::content {

// Tarjan's algorithm, with the depth-first walk kept in a vector: content chains can be thousands of
// files long, and a recursive walk would need a stack frame per file.
std::vector<std::vector<std::size_t>> StronglyConnectedComponents(const std::vector<std::vector<std::size_t>>& edges) {
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  const std::size_t count = edges.size();
  std::vector<std::size_t> visitOrder(count, kNone), low(count, 0);
  std::vector<bool> onStack(count, false);
  std::vector<std::size_t> stack;
  std::vector<std::pair<std::size_t, std::size_t>> walk;  // node, next edge to follow
  std::vector<std::vector<std::size_t>> components;
  std::size_t visited = 0;
  auto enter = [&](std::size_t v) {
    visitOrder[v] = low[v] = visited++;
    stack.push_back(v);
    onStack[v] = true;
    walk.emplace_back(v, 0);
  };
  for (std::size_t start = 0; start < count; ++start) {
    if (visitOrder[start] != kNone) continue;
    enter(start);
    while (!walk.empty()) {
      const std::size_t v = walk.back().first;
      if (walk.back().second < edges[v].size()) {
        const std::size_t w = edges[v][walk.back().second++];
        if (visitOrder[w] == kNone) {
          enter(w);
        } else if (onStack[w]) {
          low[v] = std::min(low[v], visitOrder[w]);
        }
        continue;
      }
      walk.pop_back();
      if (!walk.empty()) low[walk.back().first] = std::min(low[walk.back().first], low[v]);
      if (low[v] != visitOrder[v]) continue;
      // `v` is the first node of its component that the walk entered; the nodes above it on the stack are the rest.
      std::vector<std::size_t>& component = components.emplace_back();
      for (std::size_t w = kNone; w != v;) {
        w = stack.back();
        stack.pop_back();
        onStack[w] = false;
        component.push_back(w);
      }
    }
  }
  return components;
}

}  // namespace engine::content
