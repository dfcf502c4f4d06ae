/*
 * Compares this turn with the last, so that Resume and Stop mark only the changes.
 */
#include "app/window_presence.h"

namespace app {

WindowPresence::Turn WindowPresence::Next(bool quitRequested) {
  const bool runs = Present() || quitRequested;
  const bool wasStopped = stopped_;
  // Overwritten only after wasStopped has copied it, or no change would show.
  stopped_ = !runs;
  if (runs) return wasStopped ? Turn::Resume : Turn::Run;
  return wasStopped ? Turn::Wait : Turn::Stop;
}

}  // namespace app
