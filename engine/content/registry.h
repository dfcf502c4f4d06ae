#pragma once
// Registry: the component, record, data asset and enum types content files may name, with their
// authored fields. Registering a component type also fills its entry in the registry's own
// engine::TypeTable (name, execution order, methods, routines, copy), which the runtimes built from
// this registry's content look components up in. Complete the registry before loading content with
// it; it must outlive the libraries, templates and runtimes that use it.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/component_builder.h"
#include "engine/content/data_type_builder.h"
#include "engine/content/library_context.h"
#include "engine/content/reflected_type.h"
#include "engine/core/component.h"
#include "engine/core/type_table.h"

namespace engine::content {

class Registry {
 public:
  /// A registry with a type table of its own.
  Registry();
  /// A registry that fills `types` (which must outlive it) instead: for a runtime whose table also holds
  /// types content never names (a test's probes, say).
  explicit Registry(engine::TypeTable& types);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  Registry(Registry&&) noexcept;
  Registry& operator=(Registry&&) noexcept;

  /// A component type content can attach to objects: made with its default constructor, copied with its
  /// copy constructor (types that cannot be copied cannot be instantiated from a scene object).
  /// Registering a type or a name again replaces the earlier registration.
  template <class T>
  ComponentBuilder<T> AddComponent(std::string name) {
    static_assert(std::is_base_of_v<engine::Component, T>, "AddComponent: T must derive from engine::Component");
    static_assert(std::is_default_constructible_v<T>, "AddComponent: T needs a default constructor");
    ComponentType& type =
        PutComponent(ComponentType{{name, typeid(T), {}, {}},
                                   [] { return std::unique_ptr<engine::Component>(std::make_unique<T>()); },
                                   [](engine::Component& c) { return static_cast<void*>(&static_cast<T&>(c)); },
                                   {}});
    // Register gives a fresh entry: nothing of an earlier registration of T remains.
    engine::ComponentTypeInfo& info = types_->Register(typeid(T), std::move(name));
    if constexpr (std::is_copy_constructible_v<T>)
      info.clone = [](const engine::Component& c) -> std::unique_ptr<engine::Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    return ComponentBuilder<T>(type, info);
  }

  /// A plain struct authored as a JSON object of its fields, e.g. the entries of a list.
  template <class T>
  DataTypeBuilder<T> AddRecord(std::string name) {
    static_assert(std::is_class_v<T> && std::is_default_constructible_v<T>,
                  "AddRecord: T must be a default-constructible struct");
    return DataTypeBuilder<T>(PutRecord(ReflectedType{std::move(name), typeid(T), {}, {}}));
  }

  /// A data asset type, named by the "type" member of data/*.json files.
  template <class T>
  DataTypeBuilder<T> AddAsset(std::string name) {
    static_assert(std::is_base_of_v<Asset, T>, "AddAsset: T must derive from engine::content::Asset");
    static_assert(std::is_default_constructible_v<T>, "AddAsset: T needs a default constructor");
    return DataTypeBuilder<T>(PutAsset(AssetType{{std::move(name), typeid(T), {}, {}},
                                                 [] { return std::shared_ptr<Asset>(std::make_shared<T>()); },
                                                 [](Asset& a) { return static_cast<void*>(&static_cast<T&>(a)); },
                                                 ResetOf<T>()}));
  }

  /// An enum authored by value name (or integer value).
  template <class E>
  Registry& AddEnum(std::string name, std::initializer_list<std::pair<std::string_view, E>> values) {
    static_assert(std::is_enum_v<E>, "AddEnum: E must be an enum");
    EnumType type{std::move(name), typeid(E), {}};
    for (const auto& [valueName, value] : values)
      type.values.emplace_back(std::string(valueName), static_cast<std::int64_t>(value));
    PutEnum(std::move(type));
    return *this;
  }

  /// A data asset file (`path` under the content root, "data/input.json") every library must hold, of
  /// type T: a library without it is refused with one error naming the file, as one without build.json is.
  template <class T>
  Registry& RequireAsset(std::string path) {
    static_assert(std::is_base_of_v<Asset, T>, "RequireAsset: T must derive from engine::content::Asset");
    requiredAssets_.push_back({std::move(path), typeid(T)});
    return *this;
  }
  struct RequiredAsset {
    std::string path;
    std::type_index type;
  };
  const std::vector<RequiredAsset>& RequiredAssets() const { return requiredAssets_; }

  /// A rule over the whole library (see LibraryContext), run by every load and check after the
  /// files' own checks, in the order added.
  Registry& AddLibraryCheck(LibraryCheck check) {
    libraryChecks_.push_back(std::move(check));
    return *this;
  }
  const std::vector<LibraryCheck>& LibraryChecks() const { return libraryChecks_; }

  const ComponentType* FindComponent(std::string_view name) const;
  const ComponentType* FindComponent(std::type_index type) const;
  const AssetType* FindAsset(std::string_view name) const;
  const AssetType* FindAsset(std::type_index type) const;
  const ReflectedType* FindRecord(std::type_index type) const;
  const EnumType* FindEnum(std::type_index type) const;
  /// The registered name of any kind of type, or its class name without namespaces (engine::TypeName), for
  /// messages.
  std::string NameOf(std::type_index type) const;

  /// The component types' runtime entries, filled by AddComponent; hand it to the runtimes that run this
  /// registry's content (a ContentLibrary does so as their scene provider).
  const engine::TypeTable& Types() const { return *types_; }

 private:
  template <class T>
  static std::function<void(Asset&)> ResetOf() {
    if constexpr (std::is_move_assignable_v<T>) {
      return [](Asset& a) { static_cast<T&>(a) = T(); };
    } else {
      return {};
    }
  }

  ComponentType& PutComponent(ComponentType type);
  ReflectedType& PutRecord(ReflectedType type);
  AssetType& PutAsset(AssetType type);
  void PutEnum(EnumType type);

  std::vector<std::unique_ptr<ComponentType>> components_;
  std::vector<std::unique_ptr<ReflectedType>> records_;
  std::vector<std::unique_ptr<AssetType>> assets_;
  std::vector<std::unique_ptr<EnumType>> enums_;
  std::vector<LibraryCheck> libraryChecks_;
  std::vector<RequiredAsset> requiredAssets_;
  std::unique_ptr<engine::TypeTable> ownTypes_;  // null when filling a table given to the constructor
  engine::TypeTable* types_;
};

}  // namespace engine::content
