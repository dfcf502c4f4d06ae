#include "app/headless_front_end.h"

#include <thread>

#include "app/session.h"

namespace app {

void HeadlessFrontEnd::Pace(Session& session) {
  RunDrivers& drivers = session.Drivers();
  if (session.Options().frames || drivers.Runner() || drivers.Bot()) return;
  // Open-ended runs keep game time in step with real time instead of spinning a core.
  std::this_thread::sleep_until(session.Started() +
                                std::chrono::duration<double>(frameSeconds_ * static_cast<double>(session.Frame())));
}

bool HeadlessFrontEnd::ReportsSpeed(const Session& session) const { return session.Drivers().Bot() != nullptr; }

}  // namespace app
