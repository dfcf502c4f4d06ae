/*
 * Stores the registered types and answers lookups by name or C++ type. Components, records, assets
 * and enums sit in separate lists, so one name may be used once in each. Put fills all four and
 * keeps names and types unique within a list; ByName and ByType return the first match, or null.
 */
#include "engine/content/registry.h"

#include <algorithm>

#include "engine/core/type_name.h"

namespace engine::content {

namespace {

// One entry per C++ type and per name: a new registration of either replaces the old one in place, so
// pointers to entries stay valid while the registry lives.
template <class Entry>
Entry& Put(std::vector<std::unique_ptr<Entry>>& entries, Entry entry) {
  // Only an entry of another type goes here. With A held as "x", putting B as "x" destroys A's
  // entry; the loop then overwrites B's old entry, or a new one is appended.
  std::erase_if(entries,
                [&](const std::unique_ptr<Entry>& e) { return e->name == entry.name && e->type != entry.type; });
  for (auto& e : entries) {
    if (e->type == entry.type) {
      *e = std::move(entry);
      return *e;
    }
  }
  entries.push_back(std::make_unique<Entry>(std::move(entry)));
  return *entries.back();
}

template <class Entry>
const Entry* ByName(const std::vector<std::unique_ptr<Entry>>& entries, std::string_view name) {
  for (const auto& e : entries)
    if (e->name == name) return e.get();
  return nullptr;
}

template <class Entry>
const Entry* ByType(const std::vector<std::unique_ptr<Entry>>& entries, std::type_index type) {
  for (const auto& e : entries)
    if (e->type == type) return e.get();
  return nullptr;
}

}  // namespace

// `ownTypes_` is declared before `types_`, so the table exists when its pointer is taken.
Registry::Registry() : ownTypes_(std::make_unique<engine::TypeTable>()), types_(ownTypes_.get()) {}
Registry::Registry(engine::TypeTable& types) : types_(&types) {}
Registry::~Registry() = default;
// An owned table stays at its heap address when ownership moves, so the copied `types_` still
// points at it.
Registry::Registry(Registry&&) noexcept = default;
Registry& Registry::operator=(Registry&&) noexcept = default;

const ComponentType* Registry::FindComponent(std::string_view name) const { return ByName(components_, name); }
const ComponentType* Registry::FindComponent(std::type_index type) const { return ByType(components_, type); }
const AssetType* Registry::FindAsset(std::string_view name) const { return ByName(assets_, name); }
const AssetType* Registry::FindAsset(std::type_index type) const { return ByType(assets_, type); }
const ReflectedType* Registry::FindRecord(std::type_index type) const { return ByType(records_, type); }
const EnumType* Registry::FindEnum(std::type_index type) const { return ByType(enums_, type); }

// A type held in more than one list gets its name from the first list tried here.
std::string Registry::NameOf(std::type_index type) const {
  if (const auto* c = FindComponent(type)) return c->name;
  if (const auto* a = FindAsset(type)) return a->name;
  if (const auto* r = FindRecord(type)) return r->name;
  if (const auto* e = FindEnum(type)) return e->name;
  return engine::TypeName(type);
}

ComponentType& Registry::PutComponent(ComponentType type) { return Put(components_, std::move(type)); }
ReflectedType& Registry::PutRecord(ReflectedType type) { return Put(records_, std::move(type)); }
AssetType& Registry::PutAsset(AssetType type) { return Put(assets_, std::move(type)); }
void Registry::PutEnum(EnumType type) { Put(enums_, std::move(type)); }

}  // namespace engine::content
