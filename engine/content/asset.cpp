#include "engine/content/asset.h"

namespace engine::content {

// Out of line so the vtable has one home.
Asset::~Asset() = default;

}  // namespace engine::content
