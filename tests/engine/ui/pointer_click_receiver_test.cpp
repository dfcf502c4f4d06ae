// PointerClickReceiver: a click runs every entry in order.

#include "engine/ui/pointer_click_receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_world.h"

namespace {

using engine::ui::ClickRefusal;
using engine::ui::PointerClickReceiver;

// Attaches a receiver to a fresh object and gives it handlers that append to one shared vector or
// raise a counter, so the order and number of runs can be compared after Click. Entries arrive
// either as an authored ActionList pushed into the entries field or as callables through AddEntry,
// and one click runs both kinds. The later tests change the list from inside a handler and put the
// receiver in states where it must refuse.
class ReceiverClick : public ui_test::UiWorld {
 protected:
  ReceiverClick() : receiver(runtime.CreateObject("panel").AddComponent<PointerClickReceiver>()) {}

  PointerClickReceiver& receiver;
  std::vector<std::string> ran;
};

TEST_F(ReceiverClick, EntriesRunInOrder) {
  engine_test::Probe& dialog = Spawn("dialog");
  Take();  // its creation hooks
  engine::ActionList authored;
  // This call on the probe shows up in the journal, while the callables show up in ran, so the two
  // are checked separately below.
  authored.actions.push_back({&dialog.Object(), "Ping", {}});
  authored.AddListener([&] { ran.push_back("authored listener"); });
  receiver.entries.push_back(authored);
  receiver.AddEntry([&] { ran.push_back("first added"); });
  receiver.AddEntry([&] { ran.push_back("second added"); });

  EXPECT_TRUE(receiver.Click());
  EXPECT_EQ(ran, (std::vector<std::string>{"authored listener", "first added", "second added"}));
  EXPECT_EQ(Only(Take(), "dialog."), (engine_test::Journal{"dialog.Ping"}));
}

TEST_F(ReceiverClick, EveryAddedEntryRunsAgain) {
  int hides = 0;
  for (int i = 0; i < 3; ++i) receiver.AddEntry([&] { ++hides; });
  receiver.Click();
  EXPECT_EQ(hides, 3);
  receiver.ClearEntries();
  // With no entries left the click still returns true: the result tells that the receiver took the
  // click, not that something ran.
  EXPECT_TRUE(receiver.Click());
  EXPECT_EQ(hides, 3);
}

TEST_F(ReceiverClick, EntriesChangedByAHandlerApplyFromTheNextClick) {
  receiver.AddEntry([&] {
    ran.push_back("re-arm");
    // This clears the list in the middle of a click, the running handler's own entry included.
    // "second" is still expected to run, and the entry added next has to wait for the following
    // click.
    receiver.ClearEntries();
    receiver.AddEntry([&] { ran.push_back("new"); });
  });
  receiver.AddEntry([&] { ran.push_back("second"); });
  receiver.Click();
  EXPECT_EQ(ran, (std::vector<std::string>{"re-arm", "second"}));
  receiver.Click();
  EXPECT_EQ(ran, (std::vector<std::string>{"re-arm", "second", "new"}));
}

TEST_F(ReceiverClick, HiddenOrDisabledReceiverRunsNothing) {
  receiver.AddEntry([&] { ran.push_back("tap"); });
  receiver.Object().SetActive(false);
  EXPECT_EQ(receiver.Refusal(), ClickRefusal::Hidden);
  EXPECT_FALSE(receiver.Click());
  // Made active again first, so that the next refusal comes from the disabled component alone.
  receiver.Object().SetActive(true);
  receiver.SetEnabled(false);
  EXPECT_EQ(receiver.Refusal(), ClickRefusal::Disabled);
  EXPECT_FALSE(receiver.Click());
  EXPECT_TRUE(ran.empty());
}

}  // namespace
