#pragma once
// Event<Args...>: a list of handlers an SDK object raises, with subscriptions that can be removed.
// Raising calls a snapshot of the handlers, so a handler may subscribe, unsubscribe or destroy the
// object that raised it.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace sdk::mobile_ads {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  /// Identifies one subscription; 0 is never handed out.
  using Subscription = std::uint64_t;

  Subscription Add(Handler handler) {
    handlers_.push_back({++last_, std::move(handler)});
    return last_;
  }
  /// Removes the subscription; an unknown one is ignored.
  void Remove(Subscription subscription) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == subscription) {
        handlers_.erase(it);
        return;
      }
  }
  void Clear() { handlers_.clear(); }
  bool HasSubscribers() const { return !handlers_.empty(); }
  std::size_t Count() const { return handlers_.size(); }

  void Raise(Args... args) const {
    const auto snapshot = handlers_;
    for (const auto& entry : snapshot)
      if (entry.second) entry.second(args...);
  }

 private:
  std::vector<std::pair<Subscription, Handler>> handlers_;
  Subscription last_ = 0;
};

}  // namespace sdk::mobile_ads
