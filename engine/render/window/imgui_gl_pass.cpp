/*
 * Renders ImGui draw lists with one program, one vertex array and a pair of streaming buffers.
 * Init must succeed before Draw, which refills the buffers for each list and issues one indexed
 * draw per visible command. Textures travel through ImGui as plain GL names, the one from
 * UploadFontAtlas included. Draw sets the blend, cull, depth and scissor state it needs and does
 * not restore what was there before.
 */
#include "engine/render/window/imgui_gl_pass.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdint>

#include "engine/render/window/gl_program.h"

namespace engine::render {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace

// Needs the GL context still current. Members left at 0 by an Init that failed early are skipped.
ImGuiGlPass::~ImGuiGlPass() {
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
}

std::string ImGuiGlPass::Init() {
  std::string error;
  program_ = BuildProgram(kVertex, kFragment, error);
  if (!program_) return error;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array records this binding, so it has to be made while vao_ is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // Colours are four bytes, normalized on the way in: 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  return {};
}

unsigned ImGuiGlPass::UploadFontAtlas(const unsigned char* pixels, int width, int height) {
  // A second upload replaces the first, so a texture id handed out earlier is no longer valid.
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  // There are no mipmaps, and GL's default minifying filter would need them for the texture to be
  // complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  return fontTexture_;
}

void ImGuiGlPass::Draw(const ImDrawData* data, glm::ivec2 drawable) {
  if (!data || data->CmdListsCount == 0 || data->DisplaySize.x <= 0.0f || data->DisplaySize.y <= 0.0f) return;
  glViewport(0, 0, drawable.x, drawable.y);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors, so the target's alpha builds up as coverage, a + old * (1 - a),
  // instead of being multiplied by itself.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(program_);
  const float l = data->DisplayPos.x, t = data->DisplayPos.y;
  const float w = data->DisplaySize.x, h = data->DisplaySize.y;
  // Column-major, mapping display units to clip space with y turned over. With an 800 x 600
  // display at origin 0, the point (600, 150) becomes x = 1200 / 800 - 1 = 0.5 and y = 1 - 300 /
  // 600 = 0.5.
  const float projection[16] = {2.0f / w,         0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, -1, 0, -1 - 2.0f * l / w,
                                1 + 2.0f * t / h, 0, 1};
  glUniformMatrix4fv(glGetUniformLocation(program_, "uProjection"), 1, GL_FALSE, projection);
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // Clip rectangles are in display units; the scissor wants drawable pixels, y up.
  const float sx = static_cast<float>(drawable.x) / w, sy = static_cast<float>(drawable.y) / h;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* cmds = data->CmdLists[n];
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(cmds->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                 cmds->VtxBuffer.Data, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(cmds->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                 cmds->IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : cmds->CmdBuffer) {
      if (cmd.UserCallback) continue;
      const ImVec4 clip((cmd.ClipRect.x - l) * sx, (cmd.ClipRect.y - t) * sy, (cmd.ClipRect.z - l) * sx,
                        (cmd.ClipRect.w - t) * sy);
      // Empty rectangles are dropped here because glScissor rejects a negative width or height.
      if (clip.z <= clip.x || clip.w <= clip.y) continue;
      // GL counts from the bottom edge: on a drawable 1200 high, a clip from y 200 to 500 starts
      // at 1200 - 500 = 700 and is 300 high.
      glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(static_cast<float>(drawable.y) - clip.w),
                static_cast<GLsizei>(clip.z - clip.x), static_cast<GLsizei>(clip.w - clip.y));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.GetTexID())));
      // IdxOffset is turned into a byte offset in the bound index buffer, while GL adds VtxOffset
      // to each index it reads.
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                               sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<std::intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
                               static_cast<GLint>(cmd.VtxOffset));
    }
  }
  // glClear obeys the scissor too, so leaving it on would confine the next frame's clear to the
  // last clip rectangle.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace engine::render
