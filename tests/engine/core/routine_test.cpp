/*
 * Tests coroutines that components start and a runtime resumes as frames pass, with waits for the
 * next frame, for game time or for real time. StartRoutine runs the body up to its first wait;
 * after that, Step resumes the routines that are due, at 60 frames a second. Routines journal
 * their progress, and a FrameSentinel inside some of them journals the destruction of the
 * coroutine frame, so the entries show both that a routine stopped and when its frame went. The
 * later tests end routines by handle, name, deactivation, destruction, exception and Quit.
 */
#include "engine/core/routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "test_world.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Routine = World;

/// Journals "<what> <frame>" each time the routine resumes.
engine::Routine NoteFrames(Probe& probe, std::string what, int times) {
  // The wait comes first, so starting the routine journals nothing. Started before frame 1 with
  // times = 3, it notes frames 1, 2 and 3 and then ends.
  for (int i = 0; i < times; ++i) {
    co_await engine::NextFrame{};
    probe.Note(fmt::format("{} {}", what, probe.GetTime().frameCount));
  }
}

/// Journals "<label>.freed" (and whether its owner was still there) when its routine's frame goes.
struct FrameSentinel {
  Probe* probe;
  engine::Ref<engine::Component> owner;
  ~FrameSentinel() { probe->GetJournal().push_back(probe->label + (owner ? ".freed" : ".freed after owner")); }
};

engine::Routine WaitForever(Probe& probe) {
  // A local of the coroutine lives in its frame, so its destructor runs when the frame is
  // destroyed, though the loop below never ends.
  FrameSentinel sentinel{&probe, engine::Ref<engine::Component>(probe)};
  probe.Note("waiting");
  for (;;) {
    co_await engine::NextFrame{};
    probe.Note("resumed");
  }
}

TEST_F(Routine, HelloWaitThenAct) {
  // A level-complete screen that shows after two seconds of game time.
  Probe& manager = Spawn("manager");
  manager.journalFrames = false;
  // The routine is a function and not a capturing lambda: parameters are copied into the coroutine
  // frame, while captures stay in the lambda object and can be gone by the time the routine
  // resumes.
  struct Screens {
    static engine::Routine LevelComplete(Probe& self) {
      co_await engine::WaitSeconds{2.0f};
      self.Note("ShowLevelComplete");
    }
  };
  manager.StartRoutine(Screens::LevelComplete(manager), "LevelComplete");
  // Two seconds at 60 frames a second are 120 frames: still waiting after 119, due in the next.
  Steps(119);
  EXPECT_THAT(Only(Take(), "manager.Show"), IsEmpty());
  runtime.Step();
  EXPECT_THAT(Only(Take(), "manager.Show"), ElementsAre("manager.ShowLevelComplete"));
}

TEST_F(Routine, StartRunsUpToTheFirstWaitAtOnce) {
  Probe& probe = Spawn("p");
  probe.journalFrames = false;
  Take();
  engine::RoutineHandle handle = probe.StartRoutine(probe.Blink(2, 0.1f));
  EXPECT_TRUE(handle);
  EXPECT_THAT(Take(), ElementsAre("p.Blink start"));

  // A routine started from a routine runs its first part before the starting routine goes on.
  struct Nested {
    static engine::Routine Outer(Probe& self) {
      co_await engine::NextFrame{};
      self.Note("outer before");
      // Inner starts in the middle of the routine pass, yet its second part waits for the next
      // frame and does not run later in this one.
      self.StartRoutine(Inner(self));
      self.Note("outer after");
    }
    static engine::Routine Inner(Probe& self) {
      self.Note("inner first part");
      co_await engine::NextFrame{};
      self.Note("inner second part");
    }
  };
  probe.StartRoutine(Nested::Outer(probe));
  runtime.Step();
  EXPECT_THAT(Only(Take(), "p."), ElementsAre("p.FirstFrame", "p.outer before", "p.inner first part", "p.outer after"));
  runtime.Step();
  EXPECT_THAT(Only(Take(), "p.inner"), ElementsAre("p.inner second part"));
}

TEST_F(Routine, WaitsResumeOnTheRightFrame) {
  struct Case {
    const char* wait;
    float timeScale;
    int expectedFrame;  // the frame the routine resumes in; -1: not within 120 frames
  };
  // For a wait of 0.5 s at 60 frames a second, game time follows the time scale: scale 2 needs 0.5
  // / (2 / 60) = 15 frames and scale 0 never gets there. Real time takes 30 frames at each scale.
  // A wait of 0 still suspends until the next frame.
  const Case cases[] = {
      {"NextFrame", 1.0f, 1},        {"NextFrame", 0.0f, 1},        {"WaitSeconds", 1.0f, 30},
      {"WaitSeconds", 2.0f, 15},     {"WaitSeconds", 0.0f, -1},     {"WaitRealSeconds", 1.0f, 30},
      {"WaitRealSeconds", 2.0f, 30}, {"WaitRealSeconds", 0.0f, 30}, {"WaitSeconds 0", 1.0f, 1},
  };
  struct Waits {
    // The string is taken by value so that the coroutine frame holds its own copy; the argument is
    // a temporary that ends with the StartRoutine statement. resumedIn is a reference, so the
    // caller's variable has to live until the routine resumes.
    static engine::Routine Wait(Probe& self, std::string wait, std::int64_t& resumedIn) {
      if (wait == "NextFrame") co_await engine::NextFrame{};
      if (wait == "WaitSeconds") co_await engine::WaitSeconds{0.5f};
      if (wait == "WaitSeconds 0") co_await engine::WaitSeconds{0.0f};
      if (wait == "WaitRealSeconds") co_await engine::WaitRealSeconds{0.5f};
      resumedIn = self.GetTime().frameCount;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} at time scale {}", c.wait, c.timeScale));
    engine::Runtime local({clock, platform, log, &scenes});
    local.SetTimeScale(c.timeScale);
    Probe& probe = AddProbe(local.CreateObject("Waiter"), "waiter");
    probe.journalFrames = false;
    // Stays -1 until the routine resumes, which also ends the loop below early.
    std::int64_t resumedIn = -1;
    probe.StartRoutine(Waits::Wait(probe, c.wait, resumedIn));
    for (int i = 0; i < 120 && resumedIn < 0; ++i) local.Step();
    EXPECT_EQ(resumedIn, c.expectedFrame);
  }
}

TEST_F(Routine, TimedWaitsAloneResumeStopAndEndOnTheirFrames) {
  // Only timed waits, so most frames have no routine due: they resume, stop and go on the same frames
  // as a walk over them in every frame finds.
  struct Timed {
    static engine::Routine Every(Probe& self, std::string what, float seconds, bool real) {
      FrameSentinel sentinel{&self, engine::Ref<engine::Component>(self)};
      for (;;) {
        if (real) {
          co_await engine::WaitRealSeconds{seconds};
        } else {
          co_await engine::WaitSeconds{seconds};
        }
        self.Note(fmt::format("{} {}", what, self.GetTime().frameCount));
      }
    }
  };
  engine::SceneObject& object = runtime.CreateObject("Holder");
  Probe& bar = AddProbe(object, "bar");
  Probe& timer = AddProbe(object, "timer");
  Probe& doomed = AddProbe(object, "doomed");
  bar.journalFrames = timer.journalFrames = doomed.journalFrames = false;
  bar.StartRoutine(Timed::Every(bar, "refresh", 0.15f, false), "Refresh");
  timer.StartRoutine(Timed::Every(timer, "tick", 0.25f, true));
  doomed.StartRoutine(Timed::Every(doomed, "never", 10.0f, false));
  Take();
  Steps(20);
  // 0.15 s is 9 frames and 0.25 s is 15, so within 20 frames the refresh comes in 9 and 18 and the
  // tick in 15. The 10 s wait would need 600.
  EXPECT_THAT(Take(), ElementsAre("bar.FirstFrame", "timer.FirstFrame", "doomed.FirstFrame", "bar.refresh 9",
                                  "timer.tick 15", "bar.refresh 18"));
  // Stopped, and its component destroyed, between due frames: each frame goes at the next step.
  bar.StopRoutine("Refresh");
  runtime.Step();
  EXPECT_THAT(Take(), ElementsAre("bar.freed"));
  runtime.Destroy(doomed);
  runtime.Step();
  EXPECT_THAT(Take(), ElementsAre("doomed.freed", "doomed.Disabled", "doomed.Destroyed"));
  Steps(10);
  // These are frames 23 to 32: a refresh still running would have been noted in 27.
  EXPECT_THAT(Take(), ElementsAre("timer.tick 30"));
}

TEST_F(Routine, StopByHandleOrByNameEndsOnlyThoseRoutines) {
  Probe& probe = Spawn("p");
  probe.journalFrames = false;
  engine::RoutineHandle byHandle = probe.StartRoutine(NoteFrames(probe, "handle", 10));
  probe.StartRoutine(NoteFrames(probe, "blink-a", 10), "Blink");
  // A name may be shared: stopping by name ends both of these.
  probe.StartRoutine(NoteFrames(probe, "blink-b", 10), "Blink");
  probe.StartRoutine(NoteFrames(probe, "other", 10), "Other");
  runtime.Step();
  Take();

  probe.StopRoutine(byHandle);
  probe.StopRoutine("Blink");
  probe.StopRoutine("NoSuchRoutine");
  probe.StopRoutine(engine::RoutineHandle{});
  runtime.Step();
  EXPECT_THAT(Only(Take(), "p."), ElementsAre("p.other 2"));

  probe.StopRoutine(byHandle);  // a stale handle is harmless
  probe.StopAllRoutines();
  runtime.Step();
  EXPECT_THAT(Only(Take(), "p."), IsEmpty());
}

TEST_F(Routine, RoutineMayStopItself) {
  Probe& probe = Spawn("p");
  probe.journalFrames = false;
  struct Self {
    static engine::Routine StopsItself(Probe& self) {
      co_await engine::NextFrame{};
      self.Note("stopping");
      // A coroutine cannot be destroyed while it is running, so this call returns and the stop
      // takes hold at the next co_await.
      self.StopRoutine("Self");
      co_await engine::NextFrame{};
      self.Note("still running");
    }
  };
  probe.StartRoutine(Self::StopsItself(probe), "Self");
  Steps(3);
  EXPECT_THAT(Only(Take(), "p.s"), ElementsAre("p.stopping"));
}

TEST_F(Routine, DeactivationEndsTheRoutinesOfTheObjectAndItsChildren) {
  engine::SceneObject& parent = runtime.CreateObject("Parent");
  engine::SceneObject& child = runtime.CreateObject("Child");
  child.SetParent(&parent);
  Probe& parentProbe = AddProbe(parent, "parent");
  Probe& childProbe = AddProbe(child, "child");
  parentProbe.journalFrames = childProbe.journalFrames = false;
  parentProbe.StartRoutine(WaitForever(parentProbe));
  childProbe.StartRoutine(WaitForever(childProbe));
  runtime.Step();
  Take();

  parent.SetActive(false);
  runtime.Step();
  parent.SetActive(true);
  // Both coroutine frames are gone before the parent is active again, and these two steps bring no
  // "resumed".
  Steps(2);
  // Ended for good: their frames are gone (with the owners still there) and they never resume.
  EXPECT_THAT(Take(), ElementsAre("parent.Disabled", "child.Disabled", "parent.freed", "child.freed", "parent.Enabled",
                                  "child.Enabled"));
}

TEST_F(Routine, DeactivationEndsEveryRoutineStillRunningWhateverEndedBefore) {
  // Routines of the switched-off component that ended by themselves, were stopped or threw, among
  // others' routines, before and after the ones still running: all of those, and only those, end.
  Probe& probe = Spawn("p");
  Probe& other = Spawn("q");
  probe.journalFrames = other.journalFrames = false;
  struct Ends {
    static engine::Routine Throws() {
      co_await engine::NextFrame{};
      throw std::runtime_error("boom");
    }
  };
  // In frame 1 this one ends by itself and Throws fails, and the stopped one never resumes. That
  // leaves only WaitForever and "last" running on the probe when its object is switched off.
  probe.StartRoutine(NoteFrames(probe, "short", 1));
  other.StartRoutine(WaitForever(other));
  const engine::RoutineHandle stopped = probe.StartRoutine(NoteFrames(probe, "stopped", 10));
  probe.StartRoutine(Ends::Throws());
  probe.StartRoutine(WaitForever(probe));
  probe.StartRoutine(NoteFrames(probe, "last", 10));
  probe.StopRoutine(stopped);
  Steps(2);
  Take();

  probe.Object().SetActive(false);
  runtime.Step();
  probe.Object().SetActive(true);
  // Started after frame 3 has passed, so it resumes in frame 4. A surviving "last" would have left
  // entries of its own beside it.
  probe.StartRoutine(NoteFrames(probe, "again", 1));
  runtime.Step();
  const Journal seen = Take();
  EXPECT_THAT(Only(seen, "p."), ElementsAre("p.Disabled", "p.freed", "p.Enabled", "p.again 4"));
  EXPECT_THAT(Only(seen, "q."), ElementsAre("q.resumed", "q.resumed"));
}

TEST_F(Routine, DisablingTheComponentKeepsItsRoutinesRunning) {
  Probe& probe = Spawn("p");
  probe.journalFrames = false;
  probe.StartRoutine(NoteFrames(probe, "frame", 3));
  runtime.Step();
  // Unlike switching off the object, this ends no routine: frames 2 and 3 are still noted after
  // the Disabled hook.
  probe.SetEnabled(false);
  Steps(2);
  EXPECT_THAT(Only(Take(), "p."), ElementsAre("p.Created", "p.Enabled", "p.FirstFrame", "p.frame 1", "p.Disabled",
                                              "p.frame 2", "p.frame 3"));
}

TEST_F(Routine, DestructionEndsTheRoutineWithoutResumingIt) {
  Probe& probe = Spawn("p");
  probe.journalFrames = false;
  engine::Ref<Probe> ref(probe);
  probe.StartRoutine(WaitForever(probe));
  runtime.Step();
  Take();
  runtime.Destroy(probe.Object());
  runtime.Step();  // still resumed in the frame of the Destroy: the object goes at its end
  // The plain "freed" shows that the owner was still there: the hooks run first, then the
  // coroutine frame goes, then the component itself.
  EXPECT_THAT(Take(), ElementsAre("p.resumed", "p.Disabled", "p.Destroyed", "p.freed"));
  EXPECT_FALSE(ref);
  Steps(2);
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(Routine, DestroyingTheComponentAloneEndsItsRoutines) {
  engine::SceneObject& object = runtime.CreateObject("Holder");
  Probe& probe = AddProbe(object, "p");
  Probe& other = AddProbe(object, "other");
  probe.journalFrames = other.journalFrames = false;
  probe.StartRoutine(WaitForever(probe));
  other.StartRoutine(NoteFrames(other, "frame", 3));
  runtime.Step();
  Take();
  runtime.Destroy(probe);
  Steps(2);
  // Unlike a destroyed object, a destroyed component stops at once: no more resumptions, not even in
  // the frame of the Destroy.
  EXPECT_THAT(Take(), ElementsAre("other.frame 2", "p.freed", "p.Disabled", "p.Destroyed", "other.frame 3"));
}

TEST_F(Routine, ThrowingRoutineIsLoggedAndEnded) {
  Probe& probe = Spawn("p");
  probe.journalFrames = false;
  struct Faulty {
    static engine::Routine Throws(Probe& self) {
      co_await engine::NextFrame{};
      self.Note("before");
      throw std::runtime_error("the routine failed");
    }
  };
  Take();
  probe.StartRoutine(Faulty::Throws(probe), "Faulty");
  // Started after the faulty one, so its note in frame 1 shows that the exception did not cut the
  // pass short.
  probe.StartRoutine(NoteFrames(probe, "fine", 2));
  Steps(3);
  EXPECT_THAT(Only(Take(), "p."), ElementsAre("p.FirstFrame", "p.before", "p.fine 1", "p.fine 2"));
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(capture.Contains("the routine failed\n  in routine 'Faulty' of Probe"));
}

TEST_F(Routine, StartByRegisteredName) {
  Probe& probe = Spawn("p");
  probe.journalFrames = false;
  EXPECT_TRUE(probe.StartRoutine(std::string_view("Blink")));  // Blink(2, 0.1 s)
  // 0.1 s is six frames, so two such waits fit in 12 steps.
  Steps(12);
  EXPECT_THAT(Only(Take(), "p.Blink"), ElementsAre("p.Blink start", "p.Blink 1", "p.Blink 2"));

  EXPECT_FALSE(probe.StartRoutine(std::string_view("Dance")));
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(capture.Contains("'Dance'"));
}

TEST_F(Routine, StartOnAnInactiveObjectIsRefused) {
  engine::SceneObject& object = runtime.CreateObject("Crate");
  Probe& probe = AddProbe(object, "p");
  object.SetActive(false);
  Take();
  // WaitForever and Blink both journal something before their first wait, so the empty journal
  // below shows that neither body was entered: a routine is created suspended, and a refused one
  // is dropped in that state.
  EXPECT_FALSE(probe.StartRoutine(WaitForever(probe)));
  EXPECT_FALSE(probe.StartRoutine(std::string_view("Blink")));
  // Nothing of the refused routines ran (the sanitizer build checks that their frames were freed).
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(Errors(), 2);
  EXPECT_EQ(capture.Count("Coroutine couldn't be started because the game object 'Crate' is inactive!"), 2);
}

TEST_F(Routine, QuitFromARoutineLeavesTheSchedulerSound) {
  // One routine ends in the same pass before another quits the game; quitting frees every object,
  // and with them the routines' owners.
  Probe& probe = Spawn("p");
  probe.journalFrames = false;
  Take();
  struct Quitter {
    static engine::Routine Quits(Probe& self) {
      co_await engine::NextFrame{};
      // Quit is called from inside a running routine, whose own coroutine frame has to last until
      // the call returns.
      self.GetRuntime().Quit();
    }
  };
  probe.StartRoutine(NoteFrames(probe, "short", 1));
  probe.StartRoutine(Quitter::Quits(probe));
  probe.StartRoutine(WaitForever(probe));
  probe.StartRoutine(NoteFrames(probe, "long", 10));
  runtime.Step();
  EXPECT_TRUE(runtime.HasQuit());
  // "short" ended earlier in the same pass. The two routines started after the quitter never
  // resume, so there is no "p.resumed" and no "p.long 1", and the sentinel still finds its owner.
  EXPECT_THAT(Take(),
              ElementsAre("p.waiting", "p.FirstFrame", "p.short 1", "p.Quit", "p.Disabled", "p.Destroyed", "p.freed"));
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
}  // namespace engine_test
