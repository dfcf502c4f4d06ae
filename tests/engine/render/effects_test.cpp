/*
 * Plays a particle system and advances Effects by chosen time steps, checking how many particles
 * are alive and how strongly objects flash. Update is the step that notices a Play, ages the
 * particles and fades the flash.
 */
#include "engine/render/effects.h"

#include <gtest/gtest.h>

#include "engine/audio/particle_system.h"
#include "engine/core/test_world.h"

namespace {

class EffectsTest : public engine_test::World {
 protected:
  // The system sits on a child of the hero, because the flash test needs a parent for the flash to
  // spread from.
  engine::ParticleSystem& Blood() {
    engine::SceneObject& hero = runtime.CreateObject("Hero");
    engine::SceneObject& blood = runtime.CreateObject("Blood");
    blood.SetParent(&hero, false);
    auto& system = blood.AddComponent<engine::ParticleSystem>();
    system.effect = "blood";
    system.burstCount = 12;
    system.lifetime = 0.5f;
    return system;
  }
  engine::render::Effects effects;
};

TEST_F(EffectsTest, APlayBurstsOnceAndTheParticlesDieAfterTheirLifetime) {
  engine::ParticleSystem& blood = Blood();
  effects.Update(runtime, 0.0f);
  EXPECT_TRUE(effects.Particles().empty());
  blood.Play();
  effects.Update(runtime, 0.01f);
  EXPECT_EQ(effects.Particles().size(), 12u);
  effects.Update(runtime, 0.01f);
  EXPECT_EQ(effects.Particles().size(), 12u) << "one Play, one burst";
  // 0.6 s is longer than the 0.5 s lifetime, so this single step outlives the whole burst.
  effects.Update(runtime, 0.6f);
  EXPECT_TRUE(effects.Particles().empty());
}

TEST_F(EffectsTest, BloodFlashesTheObjectItPlaysOnAndItsMeshesBriefly) {
  engine::ParticleSystem& blood = Blood();
  engine::SceneObject& hero = *blood.Object().Parent();
  // The arm is a sibling of the blood object, so it can flash only by way of their shared parent.
  engine::SceneObject& arm = runtime.CreateObject("Arm");
  arm.SetParent(&hero, false);
  engine::SceneObject& bystander = runtime.CreateObject("Bystander");
  blood.Play();
  // A step of zero length starts the flash without fading it, hence exactly 1.
  effects.Update(runtime, 0.0f);
  EXPECT_FLOAT_EQ(effects.Flash(arm), 1.0f);
  EXPECT_FLOAT_EQ(effects.Flash(bystander), 0.0f);
  effects.Update(runtime, engine::render::Effects::kFlashSeconds);
  EXPECT_FLOAT_EQ(effects.Flash(arm), 0.0f);
}

}  // namespace
