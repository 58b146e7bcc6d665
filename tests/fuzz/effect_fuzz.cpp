// Effect files (.fx) through the effect framework's parser, then every state that a pass
// or a sampler_state block sets through the state table and its value reader: what runs
// on a file before its HLSL reaches the shader compiler.
#include <string>

#include "fuzz_support.h"
#include "platform/d3dx/effect_source.h"
#include "platform/d3dx/effect_states.h"

namespace {

void ReadStates(const std::vector<zfx::StateAssignment>& states)
{
    for (const zfx::StateAssignment& assignment : states)
    {
        DWORD value = 0;
        zfx::ParseStateValue(zfx::LookUpState(assignment.name), assignment.value, &value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    zfx::EffectSource source;
    std::string error;
    if (!zfx::ParseEffectSource(text, "input.fx", &source, &error))
        return 0;
    for (const zfx::Parameter& parameter : source.parameters)
    {
        ReadStates(parameter.samplerStates);
        int rows = 0, cols = 0;
        bool isInt = false;
        zfx::NumericTypeShape(parameter.type, &rows, &cols, &isInt);
    }
    for (const zfx::Technique& technique : source.techniques)
        for (const zfx::Pass& pass : technique.passes)
            ReadStates(pass.states);
    source.FindFunction("main");
    source.FindParameter("World");
    return 0;
}
