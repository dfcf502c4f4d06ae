/*
 * Checks how a scene is boiled down to what one frame needs: a camera, its matrices, the meshes
 * and the lights. Each test fills a small world, calls BuildSceneView with the screen's aspect
 * ratio and reads the result. The camera choice is also tested directly through ViewCamera, which
 * decides whether there is a view at all.
 */
#include "engine/render/scene_view.h"

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/test_world.h"
#include "engine/render/light.h"

namespace {

using engine::render::BuildSceneView;
using engine::render::ViewCamera;

class SceneViewTest : public engine_test::World {
 protected:
  engine::Camera& MakeCamera(std::string name, std::string tag = {}) {
    engine::SceneObject& object = runtime.CreateObject(std::move(name));
    object.tag = std::move(tag);
    return object.AddComponent<engine::Camera>();
  }
};

TEST_F(SceneViewTest, TheMainCameraWinsAndTheEnabledOneStandsInWhenItIsOff) {
  engine::Camera& flyIn = MakeCamera("Fly-in Camera");
  // Created second, so it is the MainCamera tag and not creation order that makes it win.
  engine::Camera& main = MakeCamera("Main Camera", "MainCamera");
  EXPECT_EQ(ViewCamera(runtime), &main);
  main.SetEnabled(false);
  EXPECT_EQ(ViewCamera(runtime), &flyIn);
  flyIn.Object().SetActive(false);
  EXPECT_EQ(ViewCamera(runtime), nullptr);
  EXPECT_EQ(BuildSceneView(runtime, 1.5f).camera, nullptr);
}

TEST_F(SceneViewTest, ThingsAheadOfTheCameraLandOnScreenWithPlusXOnTheRight) {
  engine::Camera& camera = MakeCamera("Main Camera", "MainCamera");
  camera.fieldOfView = 60.0f;
  // The unrotated camera looks along +z, so the world origin lies 10 units ahead of it.
  camera.Object().SetPosition({0.0f, 0.0f, -10.0f});
  const engine::render::SceneView view = BuildSceneView(runtime, 2.0f);
  const glm::mat4 toClip = view.projection * view.view;
  const glm::vec4 ahead = toClip * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  const glm::vec4 right = toClip * glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
  ASSERT_GT(ahead.w, 0.0f);
  EXPECT_NEAR(ahead.x / ahead.w, 0.0f, 1e-5f);
  EXPECT_GT(right.x / right.w, 0.0f) << "a left-handed scene must not be mirrored";
  // Ten units behind the camera; a negative clip w is what tells such points from visible ones.
  const glm::vec4 behind = toClip * glm::vec4(0.0f, 0.0f, -20.0f, 1.0f);
  EXPECT_LT(behind.w, 0.0f);
}

TEST_F(SceneViewTest, MeshesAndLightsComeFromShownObjects) {
  MakeCamera("Main Camera", "MainCamera");
  engine::SceneObject& crate = runtime.CreateObject("Crate");
  crate.SetPosition({2.0f, 0.5f, 3.0f});
  auto& mesh = crate.AddComponent<engine::render::MeshRenderer>();
  mesh.size = {1.5f, 1.5f, 1.5f};
  mesh.center = {0.0f, 1.0f, 0.0f};
  engine::SceneObject& hidden = runtime.CreateObject("Hidden");
  hidden.AddComponent<engine::render::MeshRenderer>();
  hidden.SetActive(false);
  engine::SceneObject& sun = runtime.CreateObject("Sun");
  // A quarter turn about x carries +z to -y, so the light shines along its object's local +z.
  sun.SetRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f)));  // shining straight down
  sun.AddComponent<engine::render::DirectionalLight>().intensity = 0.5f;
  sun.AddComponent<engine::render::AmbientLight>().intensity = 0.0f;

  const engine::render::SceneView view = BuildSceneView(runtime, 1.0f);
  ASSERT_EQ(view.meshes.size(), 1u);
  EXPECT_EQ(view.meshes[0].object, &crate);
  // The model matrix's last column is its translation: position (2, 0.5, 3) plus the mesh's centre
  // offset (0, 1, 0).
  engine_test::ExpectNear(glm::vec3(view.meshes[0].model[3]), {2.0f, 1.5f, 3.0f});
  engine_test::ExpectNear(view.lights.direction, {0.0f, -1.0f, 0.0f});
  engine_test::ExpectNear(view.lights.sun, engine::render::DirectionalLight().color * 0.5f);
  EXPECT_TRUE(view.lights.shadows);
  engine_test::ExpectNear(view.lights.ambient, glm::vec3(0.0f));
}

}  // namespace
