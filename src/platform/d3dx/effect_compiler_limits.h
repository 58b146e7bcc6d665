#pragma once
// What the effect compiler program may spend on one effect file, and the largest
// shaders the program hands to the device. The shipped effects are far below
// these; a hostile file that makes the shader compiler run away meets them and
// fails with a message instead of taking the program down.
#include <cstddef>
#include <cstdint>

namespace zfx {

constexpr std::size_t kEffectMaxInput = std::size_t(4) << 20;                 // bytes of the effect file
constexpr std::uint64_t kEffectCompilerMemoryLimit = std::uint64_t(512) << 20;  // address space of the compiler
constexpr unsigned kEffectCompilerCpuSeconds = 10;
constexpr unsigned kEffectCompilerTimeoutMs = 10000;  // wall clock, watched by the program
constexpr std::size_t kEffectMaxAnswer = std::size_t(16) << 20;  // bytes of the compiled passes

// A shader with more array elements than this (all arrays of the stage, each
// counted with its element count) is refused before the device compiles it: the
// shader models effects are written for have a few hundred registers at most.
constexpr std::uint64_t kEffectMaxArrayElements = 4096;
// Longest GLSL text of one shader stage handed to the device.
constexpr std::size_t kEffectMaxGlsl = std::size_t(1) << 20;

}  // namespace zfx
