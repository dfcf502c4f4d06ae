#pragma once
// HookList: the components one frame hook (first frame, physics step, tick, late tick) calls, in
// execution order. Private to the runtime.
//
// A component joins when it comes to need the hook (enabled on a live object, started, its type
// overriding the hook) and leaves when it no longer does; the runtime decides (Runtime::Relist), the
// list keeps the entries. Leaving only clears the component's membership bit: its entry stays where
// it is, skipped, until the list is next settled, and a component that joins again before then takes
// its old entry back. So a walk sees exactly the components that are members when it reaches them,
// whatever the hooks it calls do to the list:
//   - a component that joins during a walk is placed in order at once, and is called in this walk if
//     it comes after the one being called, not if it comes before (the walk has passed its place);
//   - a component that leaves is skipped when the walk reaches it;
//   - a component that goes (is freed) has its entry cleared, never read again.
// Outside a walk, joiners are appended and sorted in at the next settle (before the next walk), so that
// a scene's worth of components joins in one merge. Once the lists have held as many components as
// they will, nothing allocates.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class HookList {
 public:
  explicit HookList(std::uint8_t bit) : bit_(bit) {}
  HookList(const HookList&) = delete;
  HookList& operator=(const HookList&) = delete;

  /// The component's bit for this list (one of Component's kHook bits).
  std::uint8_t Bit() const { return bit_; }

  /// Makes `c` a member (called by walks from now on).
  void Join(Component& c) {
    if (c.hookMember_ & bit_) return;
    c.hookMember_ |= bit_;
    if (c.hookPlaced_ & bit_) return;  // its entry is still in place
    c.hookPlaced_ |= bit_;
    const Entry entry{c.order_, c.sequence_, &c};
    if (!walking_) {
      entries_.push_back(entry);
      return;
    }
    auto at = std::lower_bound(entries_.begin(), entries_.end(), entry, Before);
    const auto index = static_cast<std::size_t>(at - entries_.begin());
    entries_.insert(at, entry);
    if (index <= cursor_) ++cursor_;  // placed behind the walk: not called in this one
  }

  /// Ends `c`'s membership; its entry goes at the next settle.
  void Leave(Component& c) {
    if (!(c.hookMember_ & bit_)) return;
    c.hookMember_ &= static_cast<std::uint8_t>(~bit_);
    stale_ = true;
  }

  /// Removes every entry of `going` (components about to be freed; none a member any more).
  void Forget(std::span<Component* const> going) {
    if (!walking_) {
      Settle();
      return;
    }
    // The walk reads its entries by index: they are cleared in place, and settled after the walk.
    for (Component* c : going) {
      if (!(c->hookPlaced_ & bit_)) continue;
      c->hookPlaced_ &= static_cast<std::uint8_t>(~bit_);
      auto at = std::lower_bound(entries_.begin(), entries_.end(), Entry{c->order_, c->sequence_, c}, Before);
      assert(at != entries_.end() && at->component == c && "a placed component has its entry");
      at->component = nullptr;
      stale_ = true;
    }
  }

  /// Calls `fn(component)` for each member in order; see the file comment for what a hook may do to the
  /// list meanwhile. `fn` may ask Current() whether the component it was given is still listed.
  template <class Fn>
  void Walk(Fn&& fn) {
    assert(!walking_ && "a hook list is walked one walk at a time");
    Settle();
    walking_ = true;
    for (cursor_ = 0; cursor_ < entries_.size(); ++cursor_) {
      PrefetchAhead();
      Component* c = entries_[cursor_].component;
      if (c && (c->hookMember_ & bit_)) fn(*c);
    }
    walking_ = false;
  }

  /// During a walk: the component being called, or null once it has gone.
  Component* Current() const { return entries_[cursor_].component; }

 private:
  struct Entry {
    int order;
    std::uint64_t sequence;
    Component* component;  // null once it has gone
  };
  static bool Before(const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  }

  // Each component is an allocation of its own, and in a large level out of the cache when its turn
  // comes: a walk asks for the component's own lines (vtable, membership bits, object) this many
  // entries ahead, and for its object's pose once those are in, at half the distance.
  static constexpr std::size_t kAhead = 4;
  void PrefetchAhead() const {
    const std::size_t count = entries_.size();
    if (cursor_ + 2 * kAhead < count) {
      if (const Component* c = entries_[cursor_ + 2 * kAhead].component) {
        __builtin_prefetch(c);
        const auto* line = reinterpret_cast<const char*>(c);
        for (std::uint8_t i = 1; i < c->frameLines_; ++i) __builtin_prefetch(line + i * 64);
      }
    }
    if (cursor_ + kAhead < count) {
      const Component* c = entries_[cursor_ + kAhead].component;
      if (c && c->object_) __builtin_prefetch(&c->object_->localPosition);
      if (c && c->asksAhead_) c->PrefetchForFrame();
    }
  }

  /// Drops the entries of components that left or went and sorts joiners in.
  void Settle() {
    if (stale_) {
      std::size_t kept = 0, keptSorted = 0;
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry e = entries_[i];
        if (e.component && !(e.component->hookMember_ & bit_)) {
          e.component->hookPlaced_ &= static_cast<std::uint8_t>(~bit_);
          e.component = nullptr;
        }
        if (!e.component) continue;
        if (i < sorted_) ++keptSorted;
        entries_[kept++] = e;
      }
      entries_.resize(kept);
      sorted_ = keptSorted;
      stale_ = false;
    }
    if (sorted_ == entries_.size()) return;
    const auto middle = entries_.begin() + static_cast<std::ptrdiff_t>(sorted_);
    std::sort(middle, entries_.end(), Before);
    if (sorted_ > 0 && Before(*middle, *(middle - 1))) {
      merged_.clear();
      std::merge(entries_.begin(), middle, middle, entries_.end(), std::back_inserter(merged_), Before);
      entries_.swap(merged_);
    }
    sorted_ = entries_.size();
  }

  const std::uint8_t bit_;
  std::vector<Entry> entries_;
  std::vector<Entry> merged_;  // the previous storage, reused by the next merge
  std::size_t sorted_ = 0;     // entries_[0, sorted_) are in order; joiners outside a walk follow
  std::size_t cursor_ = 0;     // the entry being called, during a walk
  bool walking_ = false;
  bool stale_ = false;  // some entries are of components that left or went
};

}  // namespace engine
