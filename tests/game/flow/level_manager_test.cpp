// The level manager, level groups and spawners in a gameplay scene built in code.

#include "game/flow/level_manager.h"

#include <gtest/gtest.h>

#include "engine/core/object_template.h"
#include "game/flow/level_group.h"
#include "game/flow/player_spawner.h"
#include "game/services/firebase_object.h"
#include "game/support/game_world.h"

namespace game {
namespace {

using testing::GameWorld;

/// A character template: one object tagged "Player" named after the character.
class CharacterTemplate : public engine::ObjectTemplate {
 public:
  explicit CharacterTemplate(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const override { return name_; }
  // The template itself sits at the origin, so the (3, 0, -2) the spawn test expects has to come
  // from the spawn point.
  glm::vec3 Position() const override { return glm::vec3(0.0f); }
  glm::quat Rotation() const override { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
  engine::SceneObject& Build(engine::Runtime& runtime, engine::Scene& scene) const override {
    engine::SceneObject& root = runtime.CreateObject(name_, &scene);
    root.tag = "Player";
    return root;
  }

 private:
  std::string name_;
};

/// On its first frame (default order) notes whether the character exists yet.
class PlayerLookup : public engine::Component {
 public:
  bool sawPlayer = false;

 protected:
  // The answer is taken once, so a character that turns up after this call leaves it false.
  void OnFirstFrame() override { sawPlayer = GetRuntime().FindWithTag("Player") != nullptr; }
};

class Level : public ::testing::Test {
 protected:
  void SetUp() override {
    world.players->players[0].playerObj = std::make_shared<CharacterTemplate>("Knight");
    world.players->players[1].playerObj = std::make_shared<CharacterTemplate>("Ranger");
    world.startupExtra = [](engine::Runtime& runtime, engine::Scene& scene) {
      runtime.CreateObject("FirebaseObject", &scene).AddComponent<FirebaseObject>();
    };
    // The builder runs when the scene is loaded, not here, and reads enemiesPerGroup through
    // `this`, so a test can still change the number before it calls Enter.
    world.scenes.Add("Level1", [this](engine::Runtime& runtime, engine::Scene& scene) { BuildLevel(runtime, scene); });
    world.Boot();
    world.Frames(1);
  }

  /// Groups for levels 0, 1 and 1 again, each with `enemiesPerGroup` enemies; hidden screens; a spawn point.
  void BuildLevel(engine::Runtime& runtime, engine::Scene& scene) {
    // The lookup is made before the spawner, so creation order alone would not give it a character
    // to find.
    auto& lookup = runtime.CreateObject("Lookup", &scene);
    lookup.AddComponent<PlayerLookup>();
    auto& managerObject = runtime.CreateObject("LevelManager", &scene);
    auto& manager = managerObject.AddComponent<LevelManager>();
    manager.gameOverScreen = &runtime.CreateObject("GameOverScreen", &scene);
    manager.levelCompleteScreen = &runtime.CreateObject("LevelCompleteScreen", &scene);
    manager.gameOverScreen->SetActive(false);
    manager.levelCompleteScreen->SetActive(false);
    int groupIndex = 0;
    // Group0 belongs to level 0, Group1 and Group2 to level 1, and no group has number 2.
    for (int levelNumber : {0, 1, 1}) {
      auto& groupObject = runtime.CreateObject("Group" + std::to_string(groupIndex++), &scene);
      auto& group = groupObject.AddComponent<LevelGroup>();
      group.levelNumber = levelNumber;
      // The marker is a separate object, not a child of the group: a child would be hidden by its
      // parent and could not show whether the group's own first frame ran.
      auto& marker = runtime.CreateObject(groupObject.name + " Marker", &scene);
      marker.SetActive(false);
      group.thingsToActiveOnStart.push_back(&marker);
      for (int e = 0; e < enemiesPerGroup; ++e) {
        auto& enemy = runtime.CreateObject("Enemy", &scene);
        enemy.tag = "Enemy";
        // As children, the enemies are hidden along with their group, which keeps those of other
        // levels out of the count.
        enemy.SetParent(&groupObject);
      }
      manager.levelsGroup.push_back(&group);
    }
    auto& spawn = runtime.CreateObject("PlayerSpawnPoint", &scene);
    spawn.localPosition = {3.0f, 0.0f, -2.0f};
    runtime.CreateObject("PlayerSpawner", &scene).AddComponent<PlayerSpawner>();
  }

  // Both ids must be set before the load, since the groups and the character are chosen during the
  // two frames run here.
  void Enter(int levelID, int playerID = 0) {
    world.Manager().levelID = levelID;
    world.Manager().playerID = playerID;
    world.runtime.LoadScene("Level1");
    world.Frames(2);
    ASSERT_EQ(world.runtime.ActiveScene().Name(), "Level1");
  }

  LevelManager& Manager() { return *world.runtime.Find("LevelManager")->GetComponent<LevelManager>(); }
  // Walks the scene's own list and lets the first object of that name decide. False means hidden
  // or absent, so a misspelt name would also satisfy an EXPECT_FALSE.
  bool Shown(const std::string& name) {
    for (const auto& object : world.runtime.ActiveScene().Objects())
      if (object->name == name) return object->ActiveInHierarchy();
    return false;
  }

  int enemiesPerGroup = 2;
  GameWorld world;
};

TEST_F(Level, TheFirstFrameClearsTheFlagsPausesAndShowsTheChosenLevelsGroups) {
  // Each flag starts opposite to its expected value, so the checks pass only if the level's start
  // wrote it.
  world.Manager().isDead = true;
  world.Manager().levelComplete = true;
  world.Manager().isPause = false;
  Enter(1);
  EXPECT_FALSE(world.Manager().isDead);
  EXPECT_FALSE(world.Manager().levelComplete);
  EXPECT_TRUE(world.Manager().isPause);
  EXPECT_FALSE(Shown("Group0"));
  EXPECT_TRUE(Shown("Group1"));
  EXPECT_TRUE(Shown("Group2"));  // a second group of the same level
  // The hidden group's own first frame never ran: its marker stays hidden.
  EXPECT_FALSE(Shown("Group0 Marker"));
  EXPECT_TRUE(Shown("Group1 Marker"));
}

TEST_F(Level, EnemiesAreCountedOneSecondInOnlyInShownGroups) {
  Enter(1);
  EXPECT_EQ(Manager().numberOfEnemies, 0);
  // At 60 frames a second this adds one second. Level 1 shows two groups of two enemies, 2 × 2 =
  // 4; Group0's two carry the same tag but are hidden.
  world.Frames(60);
  EXPECT_EQ(Manager().numberOfEnemies, 4);
}

TEST_F(Level, TheLastEnemyCompletesTheLevelAndTheScreenFollowsTwoSecondsLater) {
  // Has to come before Enter, which builds the scene. Level 0 shows Group0 alone, so one enemy is
  // left to count.
  enemiesPerGroup = 1;
  Enter(0);
  world.Frames(61);
  ASSERT_EQ(Manager().numberOfEnemies, 1);
  Manager().UpdateEnemiesCount();
  EXPECT_TRUE(world.Manager().levelComplete);
  // 110 frames are about 1.83 s, just short of the wait. The 300 frames at time scale 0 add
  // nothing, and the last 12 bring the total to 122, about 2.03 s.
  world.Frames(110);
  EXPECT_FALSE(Shown("LevelCompleteScreen"));
  world.runtime.SetTimeScale(0.0f);
  world.Frames(300);
  EXPECT_FALSE(Shown("LevelCompleteScreen"));  // waits count game time
  world.runtime.SetTimeScale(1.0f);
  world.Frames(12);
  EXPECT_TRUE(Shown("LevelCompleteScreen"));
  // A report after the count reached 0 starts the routine again.
  world.Manager().levelComplete = false;
  Manager().UpdateEnemiesCount();
  EXPECT_TRUE(world.Manager().levelComplete);
}

TEST_F(Level, GameOverSetsTheFlagAtOnceAndShowsItsScreenTwoSecondsLater) {
  Enter(0);
  Manager().GameOver();
  EXPECT_TRUE(world.Manager().isDead);
  // 115 frames are about 1.92 s; ten more make 125, about 2.08 s.
  world.Frames(115);
  EXPECT_FALSE(Shown("GameOverScreen"));
  world.Frames(10);
  EXPECT_TRUE(Shown("GameOverScreen"));
}

TEST_F(Level, TheSelectedCharacterIsSpawnedAtThePointBeforeAnythingLooksForIt) {
  Enter(0, 1);
  engine::SceneObject* player = world.runtime.FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->name, "Ranger");
  EXPECT_EQ(player->Position(), glm::vec3(3.0f, 0.0f, -2.0f));
  EXPECT_TRUE(world.runtime.Find("Lookup")->GetComponent<PlayerLookup>()->sawPlayer);
}

TEST_F(Level, ALevelIdMatchingNoGroupHidesThemAll) {
  Enter(2);
  for (const char* group : {"Group0", "Group1", "Group2"}) EXPECT_FALSE(Shown(group)) << group;
}

}  // namespace
}  // namespace game
