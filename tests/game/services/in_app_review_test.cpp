/*
 * Runs the shared singleton tests with the rule that applies to InAppReview, then tests two of its
 * nested parts without creating the component itself. The audio and dialog parts are plain locals,
 * while the audio sources and star objects they refer to live in a world that the fixture has
 * booted and run for one frame. The checks cover the wanted effect as well as what must stay
 * untouched, such as the music, the log and the visibility of the stars.
 */
#include "game/services/in_app_review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "game/support/game_world.h"
#include "singleton_rule.h"

namespace game {
namespace {

using testing::GameWorld;
using testing::SingletonRule;

// The kind keeps a reference to the registered instance, so each test reads the registration of
// that moment. The final false says that the hook does not keep its own object across scene loads.
INSTANTIATE_TEST_SUITE_P(InAppReview, SingletonRule,
                         ::testing::Values(testing::MakeSingletonKind("InAppReview", InAppReview::Instance(),
                                                                      testing::Duplicate::RemovesItsObject, false)),
                         testing::SingletonKindName);

class InAppReviewParts : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Boot();
    world.Frames(1);
  }

  GameWorld world;
};

TEST_F(InAppReviewParts, PlaySoundPlaysOnceOverTheSourceOnlyWithSourceAndClip) {
  enum class Source { Unset, Destroyed, Live };
  struct Case {
    const char* name;
    Source source;
    std::string clip;
    bool plays;
  };
  const std::vector<Case> cases = {
      {"no source", Source::Unset, "audio/review_click.ogg", false},
      {"destroyed source", Source::Destroyed, "audio/review_click.ogg", false},
      {"no clip", Source::Live, "", false},
      {"source and clip", Source::Live, "audio/review_click.ogg", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The source is already playing its own looping clip, which a one-shot must not interrupt.
    auto& music = world.runtime.CreateObject("Dialog").AddComponent<engine::AudioSource>();
    music.clip = "audio/menu_theme.ogg";
    music.loop = true;
    music.Play();
    InAppReview::AudioManager sounds;
    sounds.clickClip = c.clip;
    if (c.source == Source::Live) sounds.audioSource = &music;
    if (c.source == Source::Destroyed) {
      sounds.audioSource = &world.runtime.CreateObject("Gone").AddComponent<engine::AudioSource>();
      // The destroyed object is still there until the frame ends. One frame has to pass before the
      // reference reads as empty.
      world.runtime.Destroy(sounds.audioSource->Object());
      world.Frames(1);
      ASSERT_FALSE(sounds.audioSource);
    }
    const std::size_t lines = world.capture.lines.size();

    EXPECT_NO_THROW(sounds.PlaySound(sounds.clickClip));

    EXPECT_EQ(music.OneShotCount(), c.plays ? 1 : 0);
    EXPECT_EQ(music.LastOneShot(), c.plays ? c.clip : "");
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(music.clip, "audio/menu_theme.ogg");
    EXPECT_EQ(music.PlayCount(), 1);
    // A missing source or clip is passed over silently, so no case may add a log line.
    EXPECT_EQ(world.capture.lines.size(), lines);
    world.runtime.Destroy(music.Object());
    world.Frames(1);
  }
}

TEST_F(InAppReviewParts, SetSelectedStarsStoresTheCountAndRedrawsNothing) {
  InAppReview::ReviewDialogUI ui;
  std::vector<bool> shown;
  for (int i = 0; i < 5; ++i) {
    engine::SceneObject& star = world.runtime.CreateObject("Star" + std::to_string(i + 1));
    // Stars 1, 3 and 5 are on, 2 and 4 are off. No count from 0 to 5 lights that pattern from the
    // left, so a redraw would show.
    star.SetActive(i % 2 == 0);
    ui.stars.emplace_back(&star);
    shown.push_back(star.ActiveSelf());
  }
  EXPECT_EQ(ui.SelectedStars(), 0);
  for (int count : {4, 1, 5, 0}) {
    ui.SetSelectedStars(count);
    EXPECT_EQ(ui.SelectedStars(), count);
    for (std::size_t i = 0; i < ui.stars.size(); ++i) EXPECT_EQ(ui.stars[i]->ActiveSelf(), shown[i]) << "star " << i;
  }
}

}  // namespace
}  // namespace game
