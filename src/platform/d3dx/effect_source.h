// The effect framework around the HLSL of an effect file: parameters with
// their semantics, annotations and default values, sampler states,
// techniques and passes with their states. Parsing leaves plain HLSL behind
// (the framework's parts removed or reduced to declarations, every line kept
// where it was, so that the shader compiler's line numbers match the file).
#pragma once

#include <string>
#include <vector>

namespace zfx {

enum class ParamClass { Numeric, Texture, Sampler, Shader, String };

struct Annotation {
    std::string type, name, value;
};

// One "Name[index] = value;" of a pass or a sampler_state block.
struct StateAssignment {
    std::string name;   // as written
    int index = 0;      // Texture[1], Sampler[2], ...
    std::string value;  // tokens joined by single spaces, "<" ">" and "(" ")" around names kept
    int line = 0;
};

// A shader named by a pass: "compile profile function(arguments)".
struct ShaderCall {
    std::string profile;                 // vs_2_0, ps_2_0 ...; empty: none (NULL)
    std::string function;
    std::vector<std::string> arguments;  // HLSL expressions for the function's uniform parameters
    int line = 0;
};

struct Parameter {
    ParamClass cls = ParamClass::Numeric;
    std::string type;      // as written: float4x4, texture, sampler2D ...
    std::string name, semantic;
    bool isInt = false;    // int or bool components
    int rows = 1, cols = 1;
    int elements = 0;      // array length, 0 when not an array
    std::vector<float> defaults;  // row by row
    std::vector<Annotation> annotations;
    std::vector<StateAssignment> samplerStates;
    ShaderCall shader;     // a shader variable's compile expression
    std::string text;      // a string parameter's value
};

struct Pass {
    std::string name;
    std::vector<StateAssignment> states;  // every state but the two shaders
    ShaderCall vertexShader, pixelShader;
    int line = 0;
};

struct Technique {
    std::string name;
    std::vector<Annotation> annotations;
    std::vector<Pass> passes;
};

// A function of the HLSL, for the wrappers that bind uniform arguments.
struct Function {
    std::string returnType, name, returnSemantic;
    std::vector<std::string> parameters;  // each parameter's text as written
};

struct EffectSource {
    std::string hlsl;
    std::vector<Parameter> parameters;
    std::vector<Technique> techniques;
    std::vector<Function> functions;

    const Parameter* FindParameter(const std::string& name) const;
    const Function* FindFunction(const std::string& name) const;
};

// False with a message "name(line): error: ..." when the framework cannot be read.
bool ParseEffectSource(const std::string& text, const std::string& name, EffectSource* out, std::string* error);

// Rows and columns of a numeric HLSL type name (float4x3, int2, matrix, bool ...);
// false for anything else.
bool NumericTypeShape(const std::string& type, int* rows, int* cols, bool* isInt);

}  // namespace zfx
