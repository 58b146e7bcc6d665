/*
 * Compiles one effect pass from HLSL into a GLSL 3.30 vertex and pixel shader, with a layout of
 * the constants and samplers each uses. CompilePass chooses or generates the two entry points,
 * checks bracket nesting, has glslang turn each stage into SPIR-V, checks the size of declared
 * arrays and structures, and lets SPIRV-Cross write the GLSL. Semantics tie the stages together:
 * they become attribute slots for vertex inputs and shared variable names between the stages. The
 * translated main is then renamed and wrapped in one that applies the device's conventions. The
 * size checks stand before the step they protect, so their order matters.
 */
#include "platform/d3dx/effect_compiler.h"

#include <spirv_cross_c.h>

// The HLSL parts of the front end are declared only with this set.
#ifndef ENABLE_HLSL
#define ENABLE_HLSL 1
#endif
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/d3dx/effect_compiler_limits.h"
#include "platform/gfx/effect_program.h"
#include "platform/gfx/ffp_program.h"

namespace zfx {

namespace {

// glslang needs its process-wide setup before the first shader; call_once makes concurrent first
// callers wait until it is done.
void InitGlslangOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

std::string Upper(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// "TEXCOORD" reads as "TEXCOORD0"; SV_ names lose their prefix.
std::string SemanticKey(const std::string& semantic)
{
    // "SV_Position" becomes "SV_POSITION", then "POSITION", then "POSITION0", so both spellings
    // meet the same comparisons further down. "sv_target" ends as "COLOR0". An empty semantic
    // gives "0".
    std::string s = Upper(semantic);
    if (s.rfind("SV_", 0) == 0) s = s.substr(3);
    if (s == "TARGET") s = "COLOR";
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.back()))) s += '0';
    return s;
}

// Known semantics have fixed slots. Any other, such as "TEXCOORD2", takes the next number from the
// caller's counter, capped at kEffectLastAttribute so the slot stays in range.
unsigned AttributeSlot(const std::string& key, unsigned* nextUnused)
{
    static const std::map<std::string, unsigned> slots = {
        {"POSITION0", zgfx::kAttribPosition}, {"NORMAL0", zgfx::kAttribNormal},
        {"COLOR0", zgfx::kAttribColor},       {"COLOR1", zgfx::kAttribSpecular},
        {"TEXCOORD0", zgfx::kAttribTex0},     {"TEXCOORD1", zgfx::kAttribTex1},
        {"TANGENT0", zgfx::kAttribTangent}};
    const auto it = slots.find(key);
    if (it != slots.end()) return it->second;
    return std::min((*nextUnused)++, kEffectLastAttribute);
}

// The name of one parameter of a function's parameter text: the last
// identifier before its semantic, default value or array size.
std::string ParameterName(const std::string& text)
{
    // find returns npos, the largest size_t, for a character that is absent, so min picks the
    // first delimiter present or keeps the whole text. "float2 uv : TEXCOORD0" is cut to "float2
    // uv" and yields "uv".
    std::string head = text.substr(0, std::min({text.find(':'), text.find('='), text.find('[')}));
    while (!head.empty() && std::isspace(static_cast<unsigned char>(head.back()))) head.pop_back();
    size_t b = head.size();
    while (b > 0 && (std::isalnum(static_cast<unsigned char>(head[b - 1])) || head[b - 1] == '_')) --b;
    return head.substr(b);
}

// Matches whole identifiers only: "uniform" is found in "uniform float k" but not in "float
// uniformScale".
bool HasWord(const std::string& text, const std::string& word)
{
    size_t at = 0;
    while ((at = text.find(word, at)) != std::string::npos) {
        const bool before = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
        const size_t e = at + word.size();
        const bool after = e >= text.size() || !(std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '_');
        if (before && after) return true;
        at = e;
    }
    return false;
}

// The entry point of a shader call: the function itself, or a wrapper that
// passes the call's arguments to the function's uniform parameters.
bool EntryPoint(const EffectSource& source, const ShaderCall& call, const char* wrapperName, std::string* hlsl,
                std::string* entry, std::string* log)
{
    const Function* f = source.FindFunction(call.function);
    if (!f) {
        *log = "error: shader function '" + call.function + "' not found";
        return false;
    }
    // Without arguments the function itself is the entry point and no wrapper is added.
    if (call.arguments.empty()) {
        *entry = call.function;
        return true;
    }
    std::string params, args;
    size_t next = 0;
    // Call arguments are handed to the uniform parameters in order; all other parameters are
    // repeated in the wrapper's own signature and passed through. For f(float2 uv : TEXCOORD0,
    // uniform float k) called with 2, params becomes "float2 uv : TEXCOORD0" and args "uv, (2)". A
    // uniform parameter left without an argument stays a wrapper parameter.
    for (const std::string& p : f->parameters) {
        const bool isUniform = HasWord(p, "uniform");
        if (!args.empty()) args += ", ";
        if (isUniform && next < call.arguments.size()) {
            args += "(" + call.arguments[next++] + ")";
            continue;
        }
        if (!params.empty()) params += ", ";
        params += p;
        args += ParameterName(p);
    }
    // Arguments left over mean that the call has more of them than the function has uniform
    // parameters.
    if (next < call.arguments.size()) {
        *log = "error: too many arguments for '" + call.function + "'";
        return false;
    }
    // A void function delivers its results through out parameters, which the wrapper's signature
    // repeats with their semantics, so only the return is dropped. The wrapper goes at the end of
    // the text, after the function it calls.
    const bool isVoid = f->returnType == "void";
    *hlsl += "\n" + f->returnType + " " + wrapperName + "(" + params + ")" +
             (f->returnSemantic.empty() ? "" : " : " + f->returnSemantic) + " { " + (isVoid ? "" : "return ") +
             call.function + "(" + args + "); }\n";
    *entry = wrapperName;
    return true;
}

// The deepest nesting of brackets in the HLSL outside comments: the shader
// compiler's grammar recurses once per level and runs out of stack long before
// any real shader's depth.
constexpr int kMaxNesting = 256;

// Tracks the current bracket depth in one pass. 256 open levels are accepted and the 257th is
// refused.
bool NestingFits(const std::string& hlsl)
{
    int depth = 0;
    for (size_t i = 0; i < hlsl.size(); ++i) {
        const char c = hlsl[i];
        if (c == '/' && i + 1 < hlsl.size() && hlsl[i + 1] == '/') {
            i = hlsl.find('\n', i);
            // A comment that runs to the end of the text leaves nothing more to count.
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < hlsl.size() && hlsl[i + 1] == '*') {
            i = hlsl.find("*/", i + 2);
            if (i == std::string::npos) break;
            // Steps from the star to the slash, so that the loop's own increment lands after the
            // comment.
            ++i;
        } else if (c == '(' || c == '[' || c == '{') {
            if (++depth > kMaxNesting) return false;
        } else if (c == ')' || c == ']' || c == '}') {
            // Held at 0, because a negative depth from stray closing brackets would let later
            // nesting go deeper than the limit.
            depth = std::max(0, depth - 1);
        }
    }
    return true;
}

// The element count of the largest array or structure the SPIR-V declares, each
// array counted with the elements of what it holds (saturating).
std::uint64_t LargestAggregate(const std::vector<unsigned>& spirv)
{
    // Opcode numbers from the SPIR-V standard.
    constexpr unsigned kOpConstant = 43, kOpTypeArray = 28, kOpTypeStruct = 30;
    constexpr std::uint64_t kCap = std::uint64_t(1) << 62;
    std::map<unsigned, std::uint64_t> constants, counts;
    // Types without an entry, such as scalars, vectors and matrices, count as one element.
    auto count = [&](unsigned type) -> std::uint64_t {
        const auto it = counts.find(type);
        return it == counts.end() ? 1 : it->second;
    };
    std::uint64_t largest = 0;
    // A SPIR-V module starts with a five-word header. One forward pass is enough, because
    // constants and element types are declared before the arrays that use them.
    for (size_t i = 5; i < spirv.size();) {
        // The first word of an instruction holds its length in words in the upper half and the
        // opcode in the lower half.
        const unsigned words = spirv[i] >> 16, op = spirv[i] & 0xFFFF;
        // A length of 0 would keep the loop in place forever, and one beyond the end would read
        // outside the vector.
        if (words == 0 || i + words > spirv.size()) break;
        if (op == kOpConstant && words >= 4) {
            // Word 2 is the constant's id and word 3 its value; a 64-bit constant has its high
            // half in word 4.
            std::uint64_t value = spirv[i + 3];
            if (words >= 5) value |= std::uint64_t(spirv[i + 4]) << 32;
            constants[spirv[i + 2]] = value;
        } else if (op == kOpTypeArray && words >= 4) {
            const auto length = constants.find(spirv[i + 3]);
            // A length that is not a plain constant counts as 1.
            const std::uint64_t n = length == constants.end() ? 1 : length->second;
            const std::uint64_t inner = count(spirv[i + 2]);
            // Dividing first avoids overflow in the product. For float4 a[10][20] the inner array
            // counts 20 and the outer 10 * 20 = 200.
            counts[spirv[i + 1]] = n == 0 || inner <= kCap / n ? n * inner : kCap;
        } else if (op == kOpTypeStruct && words >= 2) {
            std::uint64_t sum = 0;
            // Both operands are at most 2^62, so the sum fits 64 bits before min caps it. A
            // structure of one float4 and a float4[8] counts 1 + 8 = 9.
            for (unsigned k = 2; k < words; ++k) sum = std::min(kCap, sum + count(spirv[i + k]));
            counts[spirv[i + 1]] = sum;
        }
        i += words;
    }
    for (const auto& [type, n] : counts) largest = std::max(largest, n);
    return largest;
}

// Compiles one stage, starting at entry, to SPIR-V 1.0. On failure *log holds the messages of the
// step that failed: parsing, linking or code generation.
bool CompileToSpirv(const std::string& hlsl, const std::string& fileName, EShLanguage stage,
                    const std::string& entry, std::vector<unsigned>* spirv, std::string* log)
{
    InitGlslangOnce();
    glslang::TShader shader(stage);
    const char* text = hlsl.c_str();
    const int length = static_cast<int>(hlsl.size());
    const char* name = fileName.c_str();
    // glslang keeps these pointers instead of copying the text, so text, length and name have to
    // stay alive until parse returns.
    shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
    shader.setEntryPoint(entry.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    // Makes glslang write the HLSL semantics into the SPIR-V; CrossCompile reads them back through
    // SpvDecorationUserSemantic.
    shader.setEnvTargetHlslFunctionality1();
    // The HLSL need not give locations or bindings, but Vulkan SPIR-V requires them, so glslang
    // assigns them. CrossCompile later removes the bindings and sets the vertex input locations
    // itself.
    shader.setAutoMapLocations(true);
    shader.setAutoMapBindings(true);
    // The DX9 flag lets glslang accept the older style of samplers and semantics that effects use.
    const auto messages = static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl |
                                                   EShMsgHlslDX9Compatible | EShMsgHlslLegalization);
    if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
        *log = shader.getInfoLog();
        return false;
    }
    // Declared after shader so that it is destroyed first: a TProgram must not outlive the shaders
    // added to it.
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages)) {
        *log = program.getInfoLog();
        return false;
    }
    spv::SpvBuildLogger logger;
    glslang::SpvOptions options;
    options.validate = false;
    glslang::GlslangToSpv(*program.getIntermediate(stage), *spirv, &logger, &options);
    if (spirv->empty()) {
        *log = logger.getAllMessages();
        return false;
    }
    return true;
}

// Owns the SPIRV-Cross context. Destroying it also frees the parsed module, the compiler and the
// strings obtained from them, so each early return in CrossCompile cleans up by itself.
struct Context {
    spvc_context ctx = nullptr;
    ~Context()
    {
        if (ctx) spvc_context_destroy(ctx);
    }
};

// Replaces only when the text occurs exactly once. With none or several matches the text comes
// back unchanged and *found is false, which the callers use to detect unexpected GLSL.
std::string ReplaceOnce(std::string text, const std::string& find, const std::string& with, bool* found)
{
    const size_t at = text.find(find);
    if (at == std::string::npos || text.find(find, at + 1) != std::string::npos) {
        *found = false;
        return text;
    }
    *found = true;
    return text.replace(at, find.size(), with);
}

// SPIR-V of one stage to GLSL 3.30 with the names and slots the device expects.
bool CrossCompile(const std::vector<unsigned>& spirv, bool vertex, const char* blockName, std::string* glsl,
                  StageLayout* layout, std::string* log)
{
    Context c;
    if (spvc_context_create(&c.ctx) != SPVC_SUCCESS) {
        *log = "error: cannot create the shader translator";
        return false;
    }
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    if (spvc_context_parse_spirv(c.ctx, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(c.ctx, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
            SPVC_SUCCESS) {
        *log = std::string("error: ") + spvc_context_get_last_error_string(c.ctx);
        return false;
    }
    spvc_compiler_options options = nullptr;
    spvc_compiler_create_compiler_options(compiler, &options);
    // Desktop GLSL 3.30 has no binding qualifiers, and the extension that would add them is
    // switched off.
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
    spvc_compiler_install_compiler_options(compiler, options);

    spvc_set active = nullptr;
    spvc_resources resources = nullptr;
    // Only variables the entry point really uses are listed, so unused samplers and inputs of the
    // shared HLSL text do not reach the layout.
    spvc_compiler_get_active_interface_variables(compiler, &active);
    spvc_compiler_create_shader_resources_for_active_variables(compiler, &resources, active);
    const spvc_reflected_resource* list = nullptr;
    size_t count = 0;

    // The constant block.
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        const spvc_reflected_resource& r = list[i];
        spvc_compiler_unset_decoration(compiler, r.id, SpvDecorationBinding);
        spvc_compiler_unset_decoration(compiler, r.id, SpvDecorationDescriptorSet);
        if (i > 0) continue;  // glslang gathers the globals in one block
        // The block name differs between the stages because both are meant for one program, where
        // blocks of the same name would have to have the same contents.
        spvc_compiler_set_name(compiler, r.base_type_id, blockName);
        spvc_compiler_set_name(compiler, r.id, vertex ? "zfx_vc" : "zfx_pc");
        spvc_type type = spvc_compiler_get_type_handle(compiler, r.base_type_id);
        size_t size = 0;
        spvc_compiler_get_declared_struct_size(compiler, type, &size);
        layout->blockSize = static_cast<unsigned>(size);
        const unsigned members = spvc_type_get_num_member_types(type);
        // A member counts as used when the shader accesses a range inside it. If that query fails,
        // all members stay marked as unused.
        std::vector<bool> used(members, false);
        const spvc_buffer_range* ranges = nullptr;
        size_t rangeCount = 0;
        if (spvc_compiler_get_active_buffer_ranges(compiler, r.id, &ranges, &rangeCount) == SPVC_SUCCESS)
            for (size_t k = 0; k < rangeCount; ++k)
                if (ranges[k].index < members) used[ranges[k].index] = true;
        // Records where each constant lies in the block, used or not. A float4 c[8] has one
        // column, vector size 4 and an array stride of 16 bytes; matrix stride and row order are
        // only queried for types with more than one column.
        for (unsigned m = 0; m < members; ++m) {
            BlockMember bm;
            bm.name = spvc_compiler_get_member_name(compiler, r.base_type_id, m);
            bm.used = used[m];
            spvc_compiler_type_struct_member_offset(compiler, type, m, &bm.offset);
            spvc_type mt = spvc_compiler_get_type_handle(compiler, spvc_type_get_member_type(type, m));
            bm.spvColumns = spvc_type_get_columns(mt);
            bm.spvVectorSize = spvc_type_get_vector_size(mt);
            if (spvc_type_get_num_array_dimensions(mt) > 0)
                spvc_compiler_type_struct_member_array_stride(compiler, type, m, &bm.arrayStride);
            if (bm.spvColumns > 1) {
                spvc_compiler_type_struct_member_matrix_stride(compiler, type, m, &bm.matrixStride);
                bm.rowMajor = spvc_compiler_has_member_decoration(compiler, r.base_type_id, m, SpvDecorationRowMajor);
            }
            layout->members.push_back(bm);
        }
    }
    // Samplers keep their HLSL names; the device gives them their units.
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationBinding);
        spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationDescriptorSet);
        spvc_compiler_set_name(compiler, list[i].id, list[i].name);
        layout->samplers.push_back(list[i].name);
    }
    // Inputs and outputs by semantic.
    const std::string stageIn = vertex ? "" : "zfx_v_";
    // One counter runs over all vertex inputs, so that unlisted semantics get successive slots.
    unsigned nextUnused = kEffectUnusedAttribute;
    bool readsPosition = false;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        const char* semantic = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
        // An input without a semantic decoration is identified by its variable name.
        const std::string key = SemanticKey(semantic ? semantic : list[i].name);
        if (vertex) {
            spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, AttributeSlot(key, &nextUnused));
            spvc_compiler_set_name(compiler, list[i].id, ("zfx_in_" + key).c_str());
        } else if (key == "POSITION0") {
            // Pixel shaders of this generation cannot read the position: it reads as 0.
            spvc_compiler_set_name(compiler, list[i].id, "zfx_in_position");
            readsPosition = true;
        } else {
            // Has to produce the same name as the vertex output below, since GLSL 3.30 matches the
            // stages by name: TEXCOORD0 is zfx_v_TEXCOORD0 on both sides.
            spvc_compiler_set_name(compiler, list[i].id, (stageIn + key).c_str());
        }
    }
    bool hasPosition = false;
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
    for (size_t i = 0; i < count; ++i) {
        const char* semantic = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
        const std::string key = SemanticKey(semantic ? semantic : list[i].name);
        if (vertex && key == "POSITION0") {
            spvc_compiler_set_name(compiler, list[i].id, "zfx_out_position");
            hasPosition = true;
        } else if (vertex) {
            spvc_compiler_set_name(compiler, list[i].id, ("zfx_v_" + key).c_str());
        } else {
            // The character after "COLOR" is the render target: COLOR1 goes to location 1.
            // SemanticKey guarantees that the key ends in a digit.
            if (key.rfind("COLOR", 0) == 0)
                spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation,
                                             static_cast<unsigned>(key[5] - '0'));
            spvc_compiler_set_name(compiler, list[i].id, ("zfx_out_" + key).c_str());
        }
    }
    const char* source = nullptr;
    if (spvc_compiler_compile(compiler, &source) != SPVC_SUCCESS || !source) {
        *log = std::string("error: ") + spvc_context_get_last_error_string(c.ctx);
        return false;
    }
    bool ok = false;
    // Frees the name main for the wrapper appended below. The source belongs to the context, and
    // ReplaceOnce works on a copy of it.
    std::string text = ReplaceOnce(source, "void main()", "void zfx_main()", &ok);
    if (!ok) {
        *log = "error: the translated shader has no single entry point";
        return false;
    }
    // The position output becomes an ordinary global, which the new main can read and adjust
    // before writing gl_Position.
    if (vertex) {
        // Rows top first, pixel centres on integer positions and depth 0..1, as the device draws.
        text = ReplaceOnce(text, "out vec4 zfx_out_position;", "vec4 zfx_out_position;", &ok);
        if (!hasPosition || !ok) {
            *log = "error: the vertex shader writes no POSITION";
            return false;
        }
        // The pixel offset is multiplied by w so that it is a constant shift after the perspective
        // divide. Depth is mapped from 0..w to -w..w: z = 0 gives -w and z = w gives w.
        text += "uniform vec2 zfx_pixel;\n"
                "void main()\n{\n    zfx_main();\n    vec4 clip = zfx_out_position;\n"
                "    clip.x += zfx_pixel.x * clip.w;\n    clip.y = -clip.y + zfx_pixel.y * clip.w;\n"
                "    clip.z = 2.0 * clip.z - clip.w;\n    gl_Position = clip;\n}\n";
    } else {
        // The input is turned into a global initialised to zero, so the shader's reads still
        // compile although the vertex stage provides no such variable.
        if (readsPosition) {
            text = ReplaceOnce(text, "in vec4 zfx_in_position;", "vec4 zfx_in_position = vec4(0.0);", &ok);
            if (!ok) {
                *log = "error: the pixel shader's POSITION input has an unexpected type";
                return false;
            }
        }
        // A shader that writes no COLOR0 gets the uniforms but neither the alpha test nor the
        // colour override.
        const bool writesColour = text.find("zfx_out_COLOR0") != std::string::npos;
        text += std::string("uniform int ") + kEffectAlphaFunc + ";\nuniform float " + kEffectAlphaRef + ";\n" +
                "uniform vec4 " + kEffectColourOverride + ";\n" + "void main()\n{\n    zfx_main();\n";
        // Alpha is rounded to 0..255 before the test, so the reference must use that scale: 0.5
        // becomes floor(128.0) = 128. Function values 1 to 7 follow the branches, and any other
        // passes. The test comes before the override, which leaves alpha alone. An override w
        // above 1.5 scales its colour by the brightest channel, one above 0.5 replaces the colour:
        // (0.2, 0.5, 0.1) with override (1, 0, 0, 2) gives (0.5, 0, 0).
        if (writesColour)
            text += std::string("    float a8 = floor(clamp(zfx_out_COLOR0.a, 0.0, 1.0) * 255.0 + 0.5);\n") +
                    "    int f = " + kEffectAlphaFunc + ";\n    float r = " + kEffectAlphaRef + ";\n" +
                    "    bool pass = f == 1 ? false : f == 2 ? a8 < r : f == 3 ? a8 == r : f == 4 ? a8 <= r :\n"
                    "                f == 5 ? a8 > r : f == 6 ? a8 != r : f == 7 ? a8 >= r : true;\n"
                    "    if (!pass) discard;\n"
                    "    vec4 o = " + kEffectColourOverride + ";\n"
                    "    if (o.w > 1.5)\n"
                    "        zfx_out_COLOR0.rgb = o.rgb * max(zfx_out_COLOR0.r, max(zfx_out_COLOR0.g, zfx_out_COLOR0.b));\n"
                    "    else if (o.w > 0.5)\n        zfx_out_COLOR0.rgb = o.rgb;\n";
        text += "}\n";
    }
    *glsl = std::move(text);
    return true;
}

}  // namespace

// Expects out with empty layouts, because CrossCompile appends members and samplers without
// clearing them. After a failure out may be partly filled and must not be used.
bool CompilePass(const EffectSource& source, const Pass& pass, const std::string& fileName, CompiledPass* out,
                 std::string* log)
{
    if (pass.vertexShader.function.empty() || pass.pixelShader.function.empty()) {
        *log = fileName + "(" + std::to_string(pass.line) + "): error: a pass needs a vertex and a pixel shader";
        return false;
    }
    // A copy, since wrappers may be appended. Both stages compile this same text and differ only
    // in the entry point.
    std::string hlsl = source.hlsl;
    std::string vsEntry, psEntry;
    if (!EntryPoint(source, pass.vertexShader, "zfx_vertex_entry", &hlsl, &vsEntry, log) ||
        !EntryPoint(source, pass.pixelShader, "zfx_pixel_entry", &hlsl, &psEntry, log)) {
        *log = fileName + "(" + std::to_string(pass.line) + "): " + *log;
        return false;
    }
    const std::string where = fileName + "(" + std::to_string(pass.line) + "): error: ";
    // Checked after the wrappers are added, because they bring in the call's argument text, and
    // before glslang parses anything.
    if (!NestingFits(hlsl)) {
        *log = where + "brackets nested deeper than " + std::to_string(kMaxNesting) + " levels";
        return false;
    }
    std::vector<unsigned> vs, ps;
    if (!CompileToSpirv(hlsl, fileName, EShLangVertex, vsEntry, &vs, log) ||
        !CompileToSpirv(hlsl, fileName, EShLangFragment, psEntry, &ps, log))
        return false;
    // Sizes the device's own compiler would choke on are refused before it sees them.
    for (const std::vector<unsigned>* spirv : {&vs, &ps}) {
        // The constant block is itself a structure, so the sum of all its members is held to the
        // limit too, not just single arrays.
        const std::uint64_t elements = LargestAggregate(*spirv);
        if (elements > kEffectMaxArrayElements) {
            *log = where + "an array of " + std::to_string(elements) + " elements is larger than the " +
                   std::to_string(kEffectMaxArrayElements) + " a shader may hold";
            return false;
        }
    }
    if (!CrossCompile(vs, true, kEffectVertexBlock, &out->vertexGlsl, &out->vertex, log) ||
        !CrossCompile(ps, false, kEffectPixelBlock, &out->pixelGlsl, &out->pixel, log))
        return false;
    if (out->vertexGlsl.size() > kEffectMaxGlsl || out->pixelGlsl.size() > kEffectMaxGlsl) {
        *log = where + "the translated shader is longer than " + std::to_string(kEffectMaxGlsl) + " bytes";
        return false;
    }
    return true;
}

}  // namespace zfx
