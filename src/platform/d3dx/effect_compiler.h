// Compiles the two shaders of an effect pass: the HLSL goes through glslang's
// HLSL front end (DirectX 9 compatible: sampler2D, tex2D, POSITION and COLOR)
// to SPIR-V, and SPIRV-Cross turns that into GLSL 3.30 for the device.
// Vertex inputs get the device's attribute slots by semantic, the values
// passed between the stages are named after their semantics, and each
// stage's parameters land in one constant block whose layout is reported.
#pragma once

#include <string>
#include <vector>

#include "platform/d3dx/effect_source.h"

namespace zfx {

// One member of a stage's constant block.
struct BlockMember {
    std::string name;
    unsigned offset = 0;
    unsigned arrayStride = 0, matrixStride = 0;
    unsigned spvColumns = 1, spvVectorSize = 1;  // the SPIR-V shape (an HLSL row is a SPIR-V column)
    bool rowMajor = false;                       // SPIR-V RowMajor decoration
    bool used = false;                           // read by the stage's code
};

struct StageLayout {
    unsigned blockSize = 0;
    std::vector<BlockMember> members;
    std::vector<std::string> samplers;  // samplers the stage reads, by parameter name
};

struct CompiledPass {
    std::string vertexGlsl, pixelGlsl;
    StageLayout vertex, pixel;
};

// False with the compiler's log when a shader of the pass does not compile.
bool CompilePass(const EffectSource& source, const Pass& pass, const std::string& fileName, CompiledPass* out,
                 std::string* log);

}  // namespace zfx
