#pragma once
// The compiled passes of an effect file as the effect compiler program hands them
// back over its pipe. The shader compilers run in a process of their own, so this
// record is all that crosses into the program, and the program checks all of it.
//
// Layout (little-endian): the 8-byte mark "ZMFXPAS1", the pass count (u32), then
// per pass the vertex and pixel GLSL and the vertex and pixel stage layouts. A text
// is a u32 length and its bytes; a layout is the block size, the member count, per
// member its name, offset, array stride, matrix stride, SPIR-V columns and vector
// size (u32 each) and two bytes (row-major, used), then the sampler count and the
// sampler names. A refusal is the mark "ZMFXERR1" and the compiler's message.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/d3dx/effect_compiler.h"

namespace zfx {

// Limits of an answer the program accepts.
constexpr unsigned kEffectWireMaxPasses = 1024;
constexpr unsigned kEffectWireMaxMembers = 4096;
constexpr unsigned kEffectWireMaxSamplers = 64;

std::string EncodeCompiledPasses(const std::vector<CompiledPass>& passes);
std::string EncodeCompileError(const std::string& log);

// Decoded answer: the passes, or the compiler's message.
struct CompileAnswer {
    bool compiled = false;
    std::vector<CompiledPass> passes;
    std::string log;
};

// False for anything but one complete, consistent record within the limits.
bool DecodeCompileAnswer(const unsigned char* data, std::size_t size, CompileAnswer* out);

}  // namespace zfx
