/*
 * Turns a key of fixed-function state into a GLSL vertex and fragment shader pair and keeps the
 * linked program for reuse. Get looks the key up by its raw bytes; on a miss it generates both
 * sources, compiles, links, reads the uniform locations and stores the result, failed builds
 * included. Both source builders read the same key and share Varyings and UsesTexCoord, which
 * keeps the outputs of one stage equal to the inputs of the other. The GL calls need a current
 * context, and a successful build leaves the new program bound.
 */
#include "platform/gfx/ffp_program.h"

#include <epoxy/gl.h>

#include <cstring>
#include <string>

#include "platform/gfx/d3d_types.h"
#include "platform/sys/debug_output.h"

namespace zgfx {

// The length is passed explicitly because most fields may be zero: a constructor that stops at the
// first zero byte would cut the key short and make different keys equal.
std::string FfpKey::Bytes() const {
    std::string s(reinterpret_cast<const char*>(this), sizeof(FfpKey));
    return s;
}

namespace {

// The attribute locations repeat the values of FfpAttrib and the light arrays have kFfpLights
// entries, so these must change together. Everything is declared for every key; a uniform the
// generated code does not read may be dropped by the linker and then has location -1.
const char* kVertexHeader = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aSpecular;
layout(location = 4) in vec2 aTex0;
layout(location = 5) in vec2 aTex1;
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uDepthPixel;
uniform vec4 uScreenMap;
uniform vec4 uGlobalAmbient;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatSpecular;
uniform vec4 uMatEmissive;
uniform float uMatPower;
uniform vec3 uLightPos[8];
uniform vec3 uLightDir[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightAtten[8];
uniform vec4 uLightSpot[8];
uniform float uPointSize;
)";

// Only what the fragment stage of this key reads is passed on: the setup of
// every interpolated value costs time per triangle.
bool UsesTexCoord(const FfpKey& key, unsigned set) {
    // stageCount is a plain byte from the key, so the second bound keeps the loop inside the
    // stages array. A stage without a texture does not count, whatever set it names.
    for (unsigned i = 0; i < key.stageCount && i < kFfpStages; ++i)
        if (key.stages[i].tex != TexKind::None && key.stages[i].texCoord == set) return true;
    return false;
}

// Called with "out" for the vertex shader and "in" for the fragment shader. Flat shading applies
// to the colours alone; texture coordinates stay interpolated, as a flat coordinate would smear
// one texel over the triangle. With flat set and "out", the first line is "flat out vec4
// vDiffuse;".
std::string Varyings(const FfpKey& key, const char* direction) {
    const std::string q = key.flat ? std::string("flat ") + direction : direction;
    std::string s = q + " vec4 vDiffuse;\n";
    if (key.specular) s += q + " vec3 vSpecular;\n";
    if (UsesTexCoord(key, 0)) s += std::string(direction) + " vec2 vTex0;\n";
    if (UsesTexCoord(key, 1)) s += std::string(direction) + " vec2 vTex1;\n";
    return s;
}

// A material colour taken from the material or from a vertex colour.
std::string Source(int source, const char* material, const FfpKey& key) {
    // A vertex colour is used only if the vertex carries it; otherwise the material's uniform
    // stands in, so the lighting never depends on an attribute that has no data.
    if (source == D3DMCS_COLOR1 && key.hasColor) return "col";
    if (source == D3DMCS_COLOR2 && key.hasSpecular) return "spc";
    return material;
}

bool g_lightSpecialisation = true;

// Replaces every "[i]" of a code template by the light's index.
std::string ForLight(std::string code, unsigned index) {
    // For index 3, "uLightPos[i]" becomes "uLightPos[3]". The search resumes after the inserted
    // text, so a replacement is not scanned again.
    const std::string with = "[" + std::to_string(index) + "]";
    for (size_t at = code.find("[i]"); at != std::string::npos; at = code.find("[i]", at + with.size()))
        code.replace(at, 3, with);
    return code;
}

// The code of one enabled light: only what its kind needs, so each vertex
// pays for the lights that are on and nothing more. The arithmetic is the
// same in every variant, so the results are too.
std::string LightCode(const FfpKey& key, unsigned index) {
    // The low four bits hold the kind and bit 0x10 the attenuation flag: 0x11 is a point light
    // whose attenuation is the constant term alone.
    const std::uint8_t kind = key.lightKinds[index] & kFfpLightKindMask;
    const bool constantOnly = (key.lightKinds[index] & kFfpLightConstantAttenuation) != 0;
    // Each light gets its own GLSL block, so L, atten and the other locals can be declared again
    // for the next light.
    std::string s = "  {\n    vec3 L;\n    float atten = 1.0;\n";
    std::string close = "  }\n";
    // Distance, range and attenuation of a positioned light.
    const std::string positioned =
        "    vec3 d = uLightPos[i] - P;\n    float dist = length(d);\n"
        "    if (!(dist > uLightAtten[i].w)) {\n"
        "    L = (dist > 0.0) ? d / dist : vec3(0.0);\n" +
        std::string(constantOnly ? "    float denom = uLightAtten[i].x;\n"
                                 : "    float denom = uLightAtten[i].x + uLightAtten[i].y * dist + "
                                   "uLightAtten[i].z * dist * dist;\n") +
        "    atten = (denom > 0.0) ? 1.0 / denom : 1.0;\n";
    // rho is the cosine between the spot's axis and the ray from the light to the vertex. Above x
    // the light is full, at or below y it is dark, and between them it falls off with exponent z:
    // x 0.9, y 0.7, z 1 and rho 0.8 give 0.1 / 0.2 = 0.5. The 1e-6 floor keeps a very narrow edge
    // from dividing by almost nothing.
    const std::string spot =
        "    vec3 sd = uLightDir[i];\n    if (dot(sd, sd) > 0.0) sd = normalize(sd);\n"
        "    float rho = dot(-L, sd);\n    float spot = 0.0;\n"
        "    if (rho > uLightSpot[i].x) spot = 1.0;\n"
        "    else if (rho > uLightSpot[i].y) spot = pow((rho - uLightSpot[i].y) / max(uLightSpot[i].x - "
        "uLightSpot[i].y, 1e-6), uLightSpot[i].z);\n"
        "    atten *= spot;\n";
    // uLightDir points the way the light travels, so L is its negation. A zero direction stays
    // zero instead of becoming NaN; N dot L is then 0 and the light adds only its ambient part.
    const std::string directional = "    L = -uLightDir[i];\n    if (dot(L, L) > 0.0) L = normalize(L);\n";
    switch (kind) {
    case kFfpLightDirectional: s += directional; break;
    case kFfpLightPoint:
        s += positioned;
        // The positioned code leaves its range test open, so that a vertex beyond the range skips
        // all that follows, ambient included. This extra brace closes it.
        close = "    }\n" + close;
        break;
    case kFfpLightSpot:
        s += positioned + spot;
        close = "    }\n" + close;
        break;
    default:
        // Any kind: the light's type is read from its values.
        s += "    float type = uLightSpot[i].w;\n    bool lit = true;\n"
             "    if (type == 3.0) {\n" + directional + "    } else {\n" + positioned +
             "    if (type == 2.0) {\n" + spot + "    }\n    } else lit = false;\n    }\n"
             "    if (lit) {\n";
        // Here the range test is already closed by the "else lit = false" branch; the extra brace
        // closes "if (lit)" instead.
        close = "    }\n" + close;
        break;
    }
    // Ambient is added before the N dot L test, so a surface facing away from the light still
    // receives it, reduced by distance and spot cone.
    s += "    ambientSum += uLightAmbient[i].rgb * atten;\n"
         "    float NdotL = dot(N, L);\n"
         "    if (NdotL > 0.0) {\n"
         "      diffuseSum += uLightDiffuse[i].rgb * (NdotL * atten);\n";
    // Specular sits inside the N dot L test, so faces turned away get no highlight. NdotH must be
    // positive because GLSL leaves pow undefined for a negative base, and for a zero base with a
    // zero exponent.
    if (key.specular) {
        s += "      vec3 H = L + V;\n"
             "      if (dot(H, H) > 0.0) {\n"
             "        float NdotH = dot(N, normalize(H));\n"
             "        if (NdotH > 0.0) specularSum += uLightSpecular[i].rgb * (pow(NdotH, uMatPower) * atten);\n"
             "      }\n";
    }
    s += "    }\n" + close;
    return ForLight(s, index);
}

}  // namespace

// This only stores the choice. LightCode follows the kinds written in the key, so programs already
// cached are not affected by a change.
void SetFfpLightSpecialisation(bool on) { g_lightSpecialisation = on; }
bool IsFfpLightSpecialisationOn() { return g_lightSpecialisation; }

std::string FfpProgramCache::VertexSource(const FfpKey& key) {
    std::string s = kVertexHeader;
    s += Varyings(key, "out");
    s += "void main() {\n";
    // Colour words arrive as R, G, B, A (the attribute reads them as B, G, R, A bytes).
    s += "  vec4 col = aColor;\n  vec4 spc = aSpecular;\n";
    // aPos.w is the reciprocal of w. Position and depth are multiplied by w so that GL's own
    // division restores them while interpolation stays perspective correct: with rhw 0.5, w is 2,
    // an ndc x of 0.25 is written as 0.5 and divides back to 0.25. A zero rhw counts as w 1.
    if (key.pretransformed) {
        s += "  float w = (aPos.w != 0.0) ? 1.0 / aPos.w : 1.0;\n"
             "  vec2 ndc = aPos.xy * uScreenMap.xy + uScreenMap.zw;\n"
             "  gl_Position = vec4(ndc * w, (2.0 * aPos.z - 1.0) * w, w);\n";
    } else {
        // P4 is kept apart because the lighting works in this space. The pixel offsets are
        // multiplied by clip.w so that they remain a constant shift after the division.
        s += "  vec4 P4 = uWorldView * vec4(aPos.xyz, 1.0);\n"
             "  vec4 clip = uProjection * P4;\n"
             // Rows are stored top first (GL's y runs down the screen), pixel centres sit on
             // integer screen positions, and depth 0..1 becomes GL's -1..1.
             "  clip.x += uDepthPixel.x * clip.w;\n"
             "  clip.y = -clip.y + uDepthPixel.y * clip.w;\n"
             "  clip.z = 2.0 * clip.z - clip.w;\n"
             "  gl_Position = clip;\n";
    }
    if (key.pointSize) s += "  gl_PointSize = uPointSize;\n";
    s += "  vec4 diffuse;\n  vec4 specular;\n";
    // P4 is declared only in the branch for untransformed positions, so lighting code for
    // pretransformed vertices would not compile; such vertices take their colours as they are.
    if (key.lighting && !key.pretransformed) {
        s += "  vec3 P = P4.xyz;\n  vec3 N = uNormalMatrix * aNormal;\n";
        if (key.normalize) s += "  if (dot(N, N) > 0.0) N = normalize(N);\n";
        s += "  vec4 mDiffuse = " + Source(key.diffuseSource, "uMatDiffuse", key) + ";\n";
        s += "  vec4 mAmbient = " + Source(key.ambientSource, "uMatAmbient", key) + ";\n";
        s += "  vec4 mSpecular = " + Source(key.specularSource, "uMatSpecular", key) + ";\n";
        s += "  vec4 mEmissive = " + Source(key.emissiveSource, "uMatEmissive", key) + ";\n";
        s += "  vec3 ambientSum = uGlobalAmbient.rgb;\n  vec3 diffuseSum = vec3(0.0);\n  vec3 specularSum = vec3(0.0);\n";
        // The eye is at the origin and looks along +z, so the direction to it is -P, or a constant
        // (0, 0, -1) when the viewer is taken as infinitely far away.
        s += key.localViewer ? "  vec3 V = (dot(P, P) > 0.0) ? normalize(-P) : vec3(0.0, 0.0, -1.0);\n"
                             : "  vec3 V = vec3(0.0, 0.0, -1.0);\n";
        for (unsigned i = 0; i < key.lightCount && i < kFfpLights; ++i) s += LightCode(key, i);
        // Clamping comes after the whole sum: emissive 0.2, ambient 0.2 and diffuse 0.9 make 1.3,
        // stored as 1. Alpha comes from the diffuse source alone; lights do not change it.
        s += "  diffuse = vec4(clamp(mEmissive.rgb + mAmbient.rgb * ambientSum + mDiffuse.rgb * diffuseSum, 0.0, 1.0),"
             " clamp(mDiffuse.a, 0.0, 1.0));\n";
        s += "  specular = vec4(clamp(mSpecular.rgb * specularSum, 0.0, 1.0), 0.0);\n";
    } else {
        // Without lighting, a missing diffuse colour is white and a missing specular colour is
        // black, the neutral values for multiplying and adding.
        s += key.hasColor ? "  diffuse = col;\n" : "  diffuse = vec4(1.0);\n";
        s += key.hasSpecular ? "  specular = spc;\n" : "  specular = vec4(0.0);\n";
    }
    s += "  vDiffuse = diffuse;\n";
    if (key.specular) s += "  vSpecular = specular.rgb;\n";
    if (UsesTexCoord(key, 0)) s += "  vTex0 = aTex0;\n";
    if (UsesTexCoord(key, 1)) s += "  vTex1 = aTex1;\n";
    s += "}\n";
    return s;
}

namespace {

// The modifiers apply in a fixed order, alpha replication before complement: a texture argument of
// stage 1 with both becomes "(vec4(1.0) - (tex1).aaaa)". In stage 0 there is no previous result,
// so CURRENT means the diffuse colour.
std::string Arg(unsigned code, unsigned stage) {
    std::string base;
    switch (code & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: base = "diff"; break;
    case D3DTA_CURRENT: base = stage == 0 ? "diff" : "cur"; break;
    case D3DTA_TEXTURE: base = "tex" + std::to_string(stage); break;
    case D3DTA_TFACTOR: base = "uTextureFactor"; break;
    case D3DTA_SPECULAR: base = "spec"; break;
    case D3DTA_TEMP: base = "temp"; break;
    case D3DTA_CONSTANT: base = "uStageConstant[" + std::to_string(stage) + "]"; break;
    default: base = "diff"; break;
    }
    if (code & D3DTA_ALPHAREPLICATE) base = "(" + base + ").aaaa";
    if (code & D3DTA_COMPLEMENT) base = "(vec4(1.0) - " + base + ")";
    return base;
}

// Builds an unclamped vec4 expression from two arguments; FragmentSource picks rgb or alpha from
// it and clamps. The arguments need no extra brackets since Arg returns a name, a swizzle or a
// bracketed term.
std::string Op(unsigned op, const std::string& a1, const std::string& a2, unsigned stage) {
    const std::string tex = "tex" + std::to_string(stage);
    switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return "(" + a1 + " * " + a2 + ") * 2.0";
    case D3DTOP_MODULATE4X: return "(" + a1 + " * " + a2 + ") * 4.0";
    case D3DTOP_ADD: return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - vec4(0.5)";
    case D3DTOP_ADDSIGNED2X: return "(" + a1 + " + " + a2 + " - vec4(0.5)) * 2.0";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    // mix(a2, a1, f) is a1 * f + a2 * (1 - f), so the first argument gains weight with alpha: 0.8
    // and 0.2 at alpha 0.25 give 0.35.
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", diff.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", " + tex + ".a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", uTextureFactor.a)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", " + (stage == 0 ? "diff" : "cur") + ".a)";
    default: return a1 + " * " + a2;
    }
}

}  // namespace

std::string FfpProgramCache::FragmentSource(const FfpKey& key) {
    std::string s = "#version 330 core\n" + Varyings(key, "in") +
                    "uniform vec4 uTextureFactor;\nuniform vec4 uStageConstant[4];\nuniform float uAlphaRef;\n"
                    "layout(location = 0) out vec4 fragColor;\n";
    for (unsigned i = 0; i < key.stageCount && i < kFfpStages; ++i) {
        const FfpStageKey& st = key.stages[i];
        const char* type = st.tex == TexKind::Cube ? "samplerCube" : st.tex == TexKind::Volume ? "sampler3D"
                                                                                                : "sampler2D";
        if (st.tex != TexKind::None) s += std::string("uniform ") + type + " uSampler" + std::to_string(i) + ";\n";
    }
    s += "void main() {\n";
    s += key.specular ? "  vec4 diff = vDiffuse;\n  vec4 spec = vec4(vSpecular, 0.0);\n"
                      : "  vec4 diff = vDiffuse;\n  vec4 spec = vec4(0.0);\n";
    // cur carries the result from stage to stage. It starts as the diffuse colour, which is also
    // the output when the key has no stages.
    s += "  vec4 cur = diff;\n  vec4 temp = vec4(0.0);\n";
    for (unsigned i = 0; i < key.stageCount && i < kFfpStages; ++i) {
        const FfpStageKey& st = key.stages[i];
        const std::string n = std::to_string(i);
        const std::string uv = st.texCoord == 1 ? "vTex1" : "vTex0";
        switch (st.tex) {
        case TexKind::Tex2D: s += "  vec4 tex" + n + " = texture(uSampler" + n + ", " + uv + ");\n"; break;
        // The two coordinates are spread over the +Z side of the cube: (0.5, 0.5) becomes the
        // direction (0, 0, 1) and (0, 0) becomes (-1, -1, 1). A volume is read at its middle
        // depth, 0.5.
        case TexKind::Cube:
            s += "  vec4 tex" + n + " = texture(uSampler" + n + ", vec3(" + uv + " * 2.0 - 1.0, 1.0));\n";
            break;
        case TexKind::Volume: s += "  vec4 tex" + n + " = texture(uSampler" + n + ", vec3(" + uv + ", 0.5));\n"; break;
        // White leaves the other argument unchanged when a stage multiplies by a texture that is
        // not there.
        default: s += "  vec4 tex" + n + " = vec4(1.0);\n"; break;
        }
        const std::string colour =
            Op(st.colorOp, Arg(st.colorArg1, i), Arg(st.colorArg2, i), i);
        // A disabled alpha operation hands on the alpha of the stage before, or the diffuse alpha
        // in stage 0, while the colour operation still runs.
        const std::string alpha = st.alphaOp == D3DTOP_DISABLE
                                      ? std::string(i == 0 ? "diff" : "cur")
                                      : Op(st.alphaOp, Arg(st.alphaArg1, i), Arg(st.alphaArg2, i), i);
        // c and a are both computed before cur is replaced, since either may read the old cur.
        // Each stage clamps: 0.8 + 0.5 gives 1.0, and halving that in the next stage gives 0.5,
        // not 0.65.
        s += "  {\n    vec3 c = clamp((" + colour + ").rgb, 0.0, 1.0);\n";
        s += "    float a = clamp((" + alpha + ").a, 0.0, 1.0);\n";
        s += "    cur = vec4(c, a);\n  }\n";
    }
    if (key.specular) s += "  cur.rgb = clamp(cur.rgb + spec.rgb, 0.0, 1.0);\n";
    // Alpha 0.5 becomes floor(127.5 + 0.5) = 128, so uAlphaRef must be given on the 0 to 255
    // scale. Both sides are then whole numbers, which makes the equality tests exact. Specular was
    // added to rgb only and cannot affect the outcome.
    if (key.alphaFunc != 0) {
        // The test compares the 8-bit alpha with the 8-bit reference.
        s += "  float a8 = floor(clamp(cur.a, 0.0, 1.0) * 255.0 + 0.5);\n";
        const char* cmp = nullptr;
        switch (key.alphaFunc) {
        case D3DCMP_NEVER: cmp = "false"; break;
        case D3DCMP_LESS: cmp = "a8 < uAlphaRef"; break;
        case D3DCMP_EQUAL: cmp = "a8 == uAlphaRef"; break;
        case D3DCMP_LESSEQUAL: cmp = "a8 <= uAlphaRef"; break;
        case D3DCMP_GREATER: cmp = "a8 > uAlphaRef"; break;
        case D3DCMP_NOTEQUAL: cmp = "a8 != uAlphaRef"; break;
        case D3DCMP_GREATEREQUAL: cmp = "a8 >= uAlphaRef"; break;
        default: cmp = "true"; break;
        }
        s += std::string("  if (!(") + cmp + ")) discard;\n";
    }
    s += "  fragColor = cur;\n}\n";
    return s;
}

namespace {

// Returns a shader the caller must delete, or 0 after logging the error and deleting it here. The
// log buffer is cleared and one byte is held back, so the text stays terminated.
GLuint Compile(GLenum type, const std::string& src) {
    GLuint sh = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(sh, 1, &p, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(sh, sizeof(log) - 1, nullptr, log);
        zplat::DebugOutput(std::string("GLSL compile failed: ") + log + "\n");
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

}  // namespace

// A false result means there is nothing to send, which covers location -1 too. The bytes are
// remembered before the upload, so a caller that gets true has to send them, or the next equal
// value would be skipped. A new slot is empty, so its first value counts as changed.
bool UniformShadow::Changed(int location, const void* values, std::size_t bytes) {
    if (location < 0) return false;
    const auto at = static_cast<std::size_t>(location);
    if (at >= values_.size()) values_.resize(at + 1);
    std::vector<unsigned char>& kept = values_[at];
    if (kept.size() == bytes && std::memcmp(kept.data(), values, bytes) == 0) return false;
    kept.assign(static_cast<const unsigned char*>(values), static_cast<const unsigned char*>(values) + bytes);
    return true;
}

const FfpProgram* FfpProgramCache::Get(const FfpKey& key) {
    const std::string k = key.Bytes();
    auto it = programs_.find(k);
    // A failed build is stored with program 0, so the same key returns null at once instead of
    // compiling and logging again at each request.
    if (it != programs_.end()) return it->second.program ? &it->second : nullptr;
    FfpProgram p;
    ++builds_;
    GLuint vs = Compile(GL_VERTEX_SHADER, VertexSource(key));
    GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentSource(key));
    if (vs && fs) {
        GLuint prog = glCreateProgram();
        glAttachShader(prog, vs);
        glAttachShader(prog, fs);
        glLinkProgram(prog);
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (ok) {
            p.program = prog;
        } else {
            char log[2048] = {0};
            glGetProgramInfoLog(prog, sizeof(log) - 1, nullptr, log);
            zplat::DebugOutput(std::string("GLSL link failed: ") + log + "\n");
            glDeleteProgram(prog);
        }
    }
    // Once linked, the program no longer needs the shader objects; GL frees one that is still
    // attached when its program is deleted.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (p.program) {
        auto loc = [&](const char* name) { return glGetUniformLocation(p.program, name); };
        p.worldView = loc("uWorldView");
        p.projection = loc("uProjection");
        p.normalMatrix = loc("uNormalMatrix");
        p.depthPixel = loc("uDepthPixel");
        p.screenMap = loc("uScreenMap");
        p.globalAmbient = loc("uGlobalAmbient");
        p.matDiffuse = loc("uMatDiffuse");
        p.matAmbient = loc("uMatAmbient");
        p.matSpecular = loc("uMatSpecular");
        p.matEmissive = loc("uMatEmissive");
        p.matPower = loc("uMatPower");
        p.lightPos = loc("uLightPos");
        p.lightDir = loc("uLightDir");
        p.lightDiffuse = loc("uLightDiffuse");
        p.lightSpecular = loc("uLightSpecular");
        p.lightAmbient = loc("uLightAmbient");
        p.lightAtten = loc("uLightAtten");
        p.lightSpot = loc("uLightSpot");
        p.pointSize = loc("uPointSize");
        p.textureFactor = loc("uTextureFactor");
        p.alphaRef = loc("uAlphaRef");
        p.stageConstant = loc("uStageConstant");
        // glUniform1i writes to the bound program, hence the bind first. Sampler i reads texture
        // unit i for the program's lifetime, so this is set once. The previously bound program is
        // not restored.
        glUseProgram(p.program);
        for (unsigned i = 0; i < kFfpStages; ++i) {
            const std::string name = "uSampler" + std::to_string(i);
            p.sampler[i] = loc(name.c_str());
            if (p.sampler[i] >= 0) glUniform1i(p.sampler[i], static_cast<GLint>(i));
        }
    }
    // Map nodes do not move when others are added, so the returned pointer stays valid as the
    // cache grows.
    auto& stored = programs_[k];
    stored = p;
    return stored.program ? &stored : nullptr;
}

// The GL context that owns the programs has to be current when the cache is destroyed. Entries of
// failed builds hold 0 and are passed over.
FfpProgramCache::~FfpProgramCache() {
    for (auto& kv : programs_)
        if (kv.second.program) glDeleteProgram(kv.second.program);
}

}  // namespace zgfx
