// The strongly connected components of small graphs and of chains too long for a recursive walk: each
// node in one component, and each component after all the components it reaches.

#include "engine/content/strongly_connected_components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using Graph = std::vector<std::vector<std::size_t>>;
using Components = std::vector<std::vector<std::size_t>>;

constexpr std::size_t kDeep = 100000;

// Node i has an edge to i + 1; with `closed` the last one has an edge back to node 0.
Graph Chain(std::size_t count, bool closed) {
  Graph graph(count);
  for (std::size_t v = 0; v + 1 < count; ++v) graph[v].push_back(v + 1);
  if (closed) graph.back().push_back(0);
  return graph;
}

Components EachNodeAlone(std::size_t count) {
  Components components(count);
  for (std::size_t v = 0; v < count; ++v) components[v] = {v};
  return components;
}

Components AllNodesTogether(std::size_t count) {
  Components components(1);
  for (std::size_t v = 0; v < count; ++v) components[0].push_back(v);
  return components;
}

// The components with their nodes in increasing order, and in increasing order of their first node.
Components Sorted(Components components) {
  for (auto& component : components) std::sort(component.begin(), component.end());
  std::sort(components.begin(), components.end());
  return components;
}

TEST(StronglyConnectedComponents, PutsEachNodeInOneComponentAfterEveryComponentItReaches) {
  struct Case {
    std::string name;
    Graph graph;
    Components expected;  // in any order
  };
  const Case cases[] = {
      {"no nodes", {}, {}},
      {"no edges", {{}, {}, {}}, {{0}, {1}, {2}}},
      {"a self-loop", {{0}, {}}, {{0}, {1}}},
      {"a 2-cycle", {{1}, {0}}, {{0, 1}}},
      {"two separate cycles", {{1}, {0}, {3}, {4}, {2}}, {{0, 1}, {2, 3, 4}}},
      {"a chain into a cycle", {{1}, {2}, {3}, {2}}, {{0}, {1}, {2, 3}}},
      {"a cycle reached two ways", {{1, 2}, {3}, {3}, {4}, {3}}, {{0}, {1}, {2}, {3, 4}}},
      {"a deep chain", Chain(kDeep, false), EachNodeAlone(kDeep)},
      {"a deep cycle", Chain(kDeep, true), AllNodesTogether(kDeep)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Components components = engine::content::StronglyConnectedComponents(c.graph);
    EXPECT_EQ(Sorted(components), Sorted(c.expected));

    std::vector<std::size_t> componentOf(c.graph.size(), c.graph.size());
    for (std::size_t id = 0; id < components.size(); ++id)
      for (std::size_t v : components[id]) componentOf[v] = id;
    std::size_t reachedLater = 0;  // edges into a component that comes later
    for (std::size_t v = 0; v < c.graph.size(); ++v)
      for (std::size_t w : c.graph[v]) reachedLater += componentOf[w] > componentOf[v];
    EXPECT_EQ(reachedLater, 0u);
  }
}

}  // namespace
