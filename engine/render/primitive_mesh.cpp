/*
 * Builds shapes as plain triangle lists, six vertices per quad and none shared, so flat faces keep
 * hard edges. Box and plane give their corners by hand to Quad; the round shapes sweep a profile
 * about y with Revolve, appending several sweeps to one vector where the outline has separate
 * sections. Triangles wind counter-clockwise seen from outside, which holds only while corners and
 * profiles run in the order used here.
 */
#include "engine/render/primitive_mesh.h"

#include <glm/gtc/constants.hpp>

namespace engine::render {
namespace {

// Corners go counter-clockwise seen from the side n points to, starting at uv (0,0), and the quad
// is split along a-c. Nothing derives n from the corners, so the two must be kept in agreement.
void Quad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  const MeshVertex va{a, n, {0, 0}}, vb{b, n, {1, 0}}, vc{c, n, {1, 1}}, vd{d, n, {0, 1}};
  out.insert(out.end(), {va, vb, vc, va, vc, vd});
}

/// A surface of revolution about y: `profile(t)` gives (radius, y, normal's radius part, normal's y part).
template <class Profile>
void Revolve(std::vector<MeshVertex>& out, int rows, int segments, Profile profile) {
  // To face outwards, a profile must climb in y on a side wall, run inwards on a top cap and
  // outwards on a bottom cap. The output is rows * segments * 6 vertices: the default sphere has
  // 16 * 24 * 6 = 2304.
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s < segments; ++s) {
      MeshVertex v[4];
      for (int k = 0; k < 4; ++k) {
        // k walks round the cell: 0 and 1 lie on row r, 2 and 3 on the next row, 1 and 2 on the
        // next segment.
        const int rr = r + (k >= 2 ? 1 : 0);
        const int ss = s + (k == 1 || k == 2 ? 1 : 0);
        const glm::vec4 p = profile(static_cast<float>(rr) / static_cast<float>(rows));
        const float angle = glm::two_pi<float>() * static_cast<float>(ss) / static_cast<float>(segments);
        const glm::vec2 around(std::sin(angle), std::cos(angle));
        v[k].position = {around.x * p.x, p.y, around.y * p.x};
        // The tiny y offset keeps normalize from dividing by zero should a profile give a zero
        // normal.
        v[k].normal = glm::normalize(glm::vec3(around.x * p.z, p.w, around.y * p.z) + glm::vec3(0, 1e-6f, 0));
        v[k].uv = {static_cast<float>(ss) / static_cast<float>(segments),
                   static_cast<float>(rr) / static_cast<float>(rows)};
      }
      out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    }
}

}  // namespace

std::vector<MeshVertex> BoxVertices() {
  std::vector<MeshVertex> out;
  const float h = 0.5f;
  Quad(out, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  Quad(out, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  Quad(out, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  Quad(out, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  Quad(out, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  Quad(out, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  return out;
}

std::vector<MeshVertex> PlaneVertices() {
  std::vector<MeshVertex> out;
  // Counter-clockwise seen from above, like every other face.
  Quad(out, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
  return out;
}

std::vector<MeshVertex> SphereVertices(int rings, int segments) {
  std::vector<MeshVertex> out;
  Revolve(out, rings, segments, [](float t) {
    const float polar = glm::pi<float>() * (1.0f - t);  // bottom to top
    return glm::vec4(0.5f * std::sin(polar), 0.5f * std::cos(polar), std::sin(polar), std::cos(polar));
  });
  return out;
}

std::vector<MeshVertex> CylinderVertices(int segments) {
  std::vector<MeshVertex> out;
  Revolve(out, 1, segments, [](float t) { return glm::vec4(0.5f, t - 0.5f, 1.0f, 0.0f); });
  // Caps: fans flattened into the revolve's rows with a radius that runs to 0.
  Revolve(out, 1, segments, [](float t) { return glm::vec4(0.5f * (1.0f - t), 0.5f, 0.0f, 1.0f); });
  // The radius grows from the centre, the reverse of the top cap, so that these triangles face
  // down.
  Revolve(out, 1, segments, [](float t) { return glm::vec4(0.5f * t, -0.5f, 0.0f, -1.0f); });
  return out;
}

std::vector<MeshVertex> CapsuleVertices(float straight, int rings, int segments) {
  std::vector<MeshVertex> out;
  // The length excludes the caps: straight = 1 gives half = 0.5 and y from -1 to 1, a total height
  // of 2.
  const float half = straight * 0.5f;
  // Lower cap, straight part, upper cap.
  Revolve(out, rings, segments, [half](float t) {
    // Runs from pi to pi/2, so the cap ends at radius 0.5 and y = -half, exactly where the
    // straight part starts.
    const float polar = glm::pi<float>() * (1.0f - 0.5f * t);
    return glm::vec4(0.5f * std::sin(polar), -half + 0.5f * std::cos(polar), std::sin(polar), std::cos(polar));
  });
  Revolve(out, 1, segments, [half](float t) { return glm::vec4(0.5f, -half + 2.0f * half * t, 1.0f, 0.0f); });
  Revolve(out, rings, segments, [half](float t) {
    const float polar = glm::half_pi<float>() * (1.0f - t);
    return glm::vec4(0.5f * std::sin(polar), half + 0.5f * std::cos(polar), std::sin(polar), std::cos(polar));
  });
  return out;
}

}  // namespace engine::render
