/*
 * Joins a problem's file, position and message into one string.
 */
#include "engine/content/content_error.h"

namespace engine::content {

std::string ContentError::ToString() const { return file + ": " + jsonPath + ": " + message; }

}  // namespace engine::content
