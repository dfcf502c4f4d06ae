#pragma once
// StronglyConnectedComponents: a directed graph's strongly connected components, the groups of nodes that
// reach each other; the content check finds instance cycles among scenes and prefabs with it.

#include <cstddef>
#include <vector>

namespace engine::content {

/// The components of the graph in which node `v` has an edge to every node of `edges[v]` (each below
/// edges.size()). Every node is in exactly one component; a component comes after every component it has an
/// edge into, so a walk in order sees all that a node reaches before the node. Linear in nodes and edges;
/// iterative, so a chain of any length needs no deep call stack.
std::vector<std::vector<std::size_t>> StronglyConnectedComponents(const std::vector<std::vector<std::size_t>>& edges);

}  // namespace engine::content
