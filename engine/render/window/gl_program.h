#pragma once
// A linked OpenGL shader program from vertex and fragment source.

#include <string>

namespace engine::render {

/// Compiles and links; returns the program, or 0 with `error` saying which stage failed and why.
unsigned BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace engine::render
