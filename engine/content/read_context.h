#pragma once
// ReadContext: one pass over one content file, checking it or building from it. Field codecs read
// through it: it knows the file and the JSON path (for errors), the file's objects (for "#id"
// references) and the library's other files (for asset and prefab paths).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/content_error.h"
#include "engine/content/reflected_type.h"

namespace engine {
class Component;
class LayerTable;
class ObjectTemplate;
class SceneObject;
struct LayerMask;
}  // namespace engine

namespace engine::content {

class Asset;
class ContentStore;
class Registry;

/// For checking: the component types each object entry of a file declares, by id (without '#').
using ObjectDeclarations = std::map<std::string, std::vector<const ComponentType*>, std::less<>>;
/// For building: the objects built from a file's entries, by id (without '#').
using BuiltObjects = std::map<std::string, engine::SceneObject*, std::less<>>;

/// A reference from the file being checked to another content file.
struct FileDependency {
  std::string path;
  std::string jsonPath;
};

class ReadContext {
 public:
  /// Check reads into scratch instances and reports every problem; Build resolves references to
  /// loaded assets, templates and the objects just built.
  enum class Mode { Check, Build };

  /// `file` names the file in errors. `store` may be null: then no asset or prefab path resolves.
  ReadContext(Mode mode, const Registry& registry, const ContentStore* store, std::string file);
  ReadContext(const ReadContext&) = delete;
  ReadContext& operator=(const ReadContext&) = delete;

  bool Checking() const { return mode_ == Mode::Check; }
  const Registry& GetRegistry() const { return registry_; }
  const ContentStore* Store() const { return store_; }
  /// The layer names of the library's build.json; without a store, only "Default" (layer 0).
  const engine::LayerTable& Layers() const;

  /// What "#id" can name: declarations while checking, built objects while building. Not owned.
  void SetDeclarations(const ObjectDeclarations* declarations) { declarations_ = declarations; }
  void SetObjects(const BuiltObjects* objects) { objects_ = objects; }
  const ObjectDeclarations* Declarations() const { return declarations_; }

  // --- Where we are ---
  /// Steps into a member or element for as long as the returned scope lives. The key is kept as a view:
  /// it must outlive the scope (a key of the file being read, or a literal).
  class [[nodiscard]] PathScope {
   public:
    explicit PathScope(ReadContext& context) : context_(context) {}
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;
    ~PathScope() { context_.path_.pop_back(); }

   private:
    ReadContext& context_;
  };
  PathScope At(std::string_view key);
  PathScope At(std::size_t index);
  /// The current JSON Pointer; "/" at the top of the file.
  std::string Pointer() const;
  /// True when values nest too deeply to read safely; checked by codecs that recurse.
  bool TooDeep() const;

  // --- Results ---
  /// Reports a problem at the current path.
  void Error(std::string message);
  const std::vector<ContentError>& Errors() const { return errors_; }
  std::vector<ContentError> TakeErrors();
  void NoteDependency(std::string path);
  const std::vector<FileDependency>& Dependencies() const { return dependencies_; }

  // --- Values. Each reports a mismatch at the current path and returns false; `out` is then unchanged. ---
  bool ReadBool(const nlohmann::json& value, bool& out);
  bool ReadInteger(const nlohmann::json& value, std::int64_t min, std::int64_t max, std::int64_t& out);
  bool ReadDouble(const nlohmann::json& value, double& out);
  bool ReadFloat(const nlohmann::json& value, float& out);
  bool ReadString(const nlohmann::json& value, std::string& out);
  /// An array of exactly `count` numbers. On an error `out` may be written in part: read into scratch.
  bool ReadFloats(const nlohmann::json& value, float* out, std::size_t count);
  /// Euler degrees [x, y, z], applied about z, then x, then y (roll, pitch, yaw).
  bool ReadRotation(const nlohmann::json& value, glm::quat& out);
  /// A registered enum's value name, or one of its values as an integer.
  bool ReadEnum(std::type_index type, const nlohmann::json& value, std::int64_t& out);
  /// A collision layer: its number (0..31) or its name in Layers().
  bool ReadLayer(const nlohmann::json& value, int& out);
  /// An array of layers, each a name or a number; [] is no layer.
  bool ReadLayerMask(const nlohmann::json& value, engine::LayerMask& out);
  bool ReadArraySize(const nlohmann::json& value, std::size_t& count);
  static const nlohmann::json& Element(const nlohmann::json& array, std::size_t index);
  /// A registered record: a JSON object of its fields.
  void ReadRecord(std::type_index type, const nlohmann::json& value, void* instance);
  /// Reads every member of `object` as a field of `type` into `instance` (exactly of that type); members
  /// named in `reserved` are skipped, any other unknown member is an error.
  void ReadFields(const ReflectedType& type, void* instance, const nlohmann::json& object,
                  std::initializer_list<std::string_view> reserved = {});

  // --- References. null reads as an empty reference. ---
  using ComponentTest = bool (*)(const engine::Component&);
  using AssetTest = bool (*)(const Asset&);
  /// "#id": an object of this file. With `test`, the object must carry a component passing it.
  /// `out` is the built object (null while checking).
  bool ResolveObject(const nlohmann::json& value, ComponentTest test, std::type_index wanted,
                     engine::SceneObject*& out);
  /// "data/x.json": a data asset whose type passes `test`. `out` is the loaded asset (null while checking).
  bool ResolveAsset(const nlohmann::json& value, AssetTest test, std::type_index wanted, std::shared_ptr<Asset>& out);
  /// "prefabs/x.json": a prefab. `out` is its template (null while checking).
  bool ResolvePrefab(const nlohmann::json& value, std::shared_ptr<const engine::ObjectTemplate>& out);

 private:
  Mode mode_;
  const Registry& registry_;
  const ContentStore* store_;
  std::string file_;
  /// A member's key (as the file spells it, escaped only for a message) or an element's index.
  struct PathStep {
    std::string_view key;
    std::size_t index = 0;
    bool isIndex = false;
  };
  std::vector<PathStep> path_;
  std::vector<ContentError> errors_;
  std::vector<FileDependency> dependencies_;
  const ObjectDeclarations* declarations_ = nullptr;
  const BuiltObjects* objects_ = nullptr;
};

}  // namespace engine::content
