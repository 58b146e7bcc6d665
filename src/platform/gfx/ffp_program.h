// GLSL programs that reproduce the fixed-function pipeline: per-vertex
// lighting (point, spot and directional lights, material or vertex colour
// sources, local-viewer specular), the texture-stage cascade, specular added
// after texturing, alpha test, flat or Gouraud colours. One program is built
// per combination of the states that shape the code, and kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace zgfx {

constexpr unsigned kFfpStages = 4;  // stages the generated code evaluates
constexpr unsigned kFfpLights = 8;

enum class TexKind : std::uint8_t { None = 0, Tex2D = 1, Cube = 2, Volume = 3 };

struct FfpStageKey {
    std::uint8_t colorOp = 1, colorArg1 = 2, colorArg2 = 1;
    std::uint8_t alphaOp = 1, alphaArg1 = 2, alphaArg2 = 1;
    TexKind tex = TexKind::None;
    std::uint8_t texCoord = 0;  // texture-coordinate set 0 or 1
};

// What the code of one enabled light evaluates: its kind, and whether its
// attenuation is the constant term alone. Kind 0 is code for any light, the
// kind read from the light's values at run time.
enum FfpLightKind : std::uint8_t {
    kFfpLightAny = 0,
    kFfpLightPoint = 1,
    kFfpLightSpot = 2,
    kFfpLightDirectional = 3,
    kFfpLightKindMask = 0x0F,
    kFfpLightConstantAttenuation = 0x10,  // attenuation 1 and 2 are zero
};

struct FfpKey {
    std::uint8_t pretransformed = 0;  // positions are screen x, y, z, rhw
    std::uint8_t lighting = 0;
    std::uint8_t specular = 0;  // specular added after texturing
    std::uint8_t localViewer = 1;
    std::uint8_t normalize = 0;
    std::uint8_t flat = 0;
    std::uint8_t pointSize = 0;  // points are drawn: the program writes their size
    std::uint8_t hasColor = 0;     // the vertex carries a diffuse colour
    std::uint8_t hasSpecular = 0;  // the vertex carries a specular colour
    std::uint8_t diffuseSource = 0, ambientSource = 0, specularSource = 0, emissiveSource = 0;
    std::uint8_t lightCount = 0;
    std::uint8_t lightKinds[kFfpLights] = {};  // FfpLightKind of each enabled light, in order
    std::uint8_t alphaFunc = 0;  // 0: no alpha test, else the compare function
    std::uint8_t stageCount = 0;
    FfpStageKey stages[kFfpStages];

    std::string Bytes() const;
};
// Keys are compared and stored as their bytes: no padding may hide in them.
static_assert(std::has_unique_object_representations_v<FfpKey>);

// The values last sent to each uniform location of one program. Uniforms are
// state of their program, so a value that has not changed is not sent again.
class UniformShadow {
public:
    // True (and the bytes remembered) when they differ from the last ones of the location.
    bool Changed(int location, const void* values, std::size_t bytes);

private:
    std::vector<std::vector<unsigned char>> values_;
};

// Uniform and attribute locations of a built program.
struct FfpProgram {
    unsigned program = 0;
    int worldView = -1, projection = -1, normalMatrix = -1, depthPixel = -1, screenMap = -1;
    int globalAmbient = -1, matDiffuse = -1, matAmbient = -1, matSpecular = -1, matEmissive = -1, matPower = -1;
    int lightPos = -1, lightDir = -1, lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1, lightAtten = -1,
        lightSpot = -1;
    int pointSize = -1, textureFactor = -1, alphaRef = -1, stageConstant = -1;
    int sampler[kFfpStages] = {-1, -1, -1, -1};
    mutable UniformShadow shadow;
};

// Vertex attribute slots used by the programs.
enum FfpAttrib : unsigned {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribColor = 2,
    kAttribSpecular = 3,
    kAttribTex0 = 4,
    kAttribTex1 = 5,
    kAttribTangent = 6
};

// Programs specialised on the kinds of the enabled lights (the default), or
// one code for any light (for comparing the two in tests).
void SetFfpLightSpecialisation(bool on);
bool IsFfpLightSpecialisationOn();

class FfpProgramCache {
public:
    ~FfpProgramCache();
    // Builds or finds the program of key; null when compiling fails.
    const FfpProgram* Get(const FfpKey& key);
    // How many programs were built (building one makes it the current program).
    unsigned Builds() const { return builds_; }
    // The GLSL sources (for tests and diagnostics).
    static std::string VertexSource(const FfpKey& key);
    static std::string FragmentSource(const FfpKey& key);

private:
    std::map<std::string, FfpProgram> programs_;
    unsigned builds_ = 0;
};

}  // namespace zgfx
