#pragma once
// TypeName: the name a C++ type goes by in the game's messages and logs. A type registered in a type
// table goes by its registered name ("StateController"); any other by its class name as written in the
// code, without its namespaces ("SceneObject" for engine::SceneObject), never the compiler's mangled name.

#include <string>
#include <typeindex>

namespace engine {

class Component;
class TypeTable;

/// `type`'s registered name in `table` when it is registered there, else its class name without the
/// namespaces or the function it is declared in: an enclosing class stays ("Patrol::Waypoint"), and
/// template arguments are named the same way ("Pool<Patrol, 3>").
std::string TypeName(std::type_index type, const TypeTable* table = nullptr);

/// The name a component's type registered with in its runtime's table, or its class name when it did
/// not register (or the component belongs to no object yet).
std::string TypeName(const Component& component);

}  // namespace engine
