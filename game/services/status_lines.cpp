/*
 * One flag private to this file, reached from elsewhere through the two functions below.
 */
#include "game/services/status_lines.h"

namespace game {
namespace {

bool statusLinesEnabled = false;

}  // namespace

bool StatusLinesEnabled() { return statusLinesEnabled; }

void SetStatusLinesEnabled(bool enabled) { statusLinesEnabled = enabled; }

}  // namespace game
