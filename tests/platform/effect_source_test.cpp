// The effect framework's parser on damaged effect files: every one ends with a message,
// never in an endless loop.
#include <gtest/gtest.h>

#include "platform/d3dx/effect_source.h"
#include "platform/d3dx/effect_states.h"

namespace {

TEST(EffectSource, StrayClosingBracketInAnArgumentListIsAnError)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        // A function whose parameter list is cut by a '}' or ']'.
        {"float4 PS(float2 uv : TEXCOORD0 } { return 0; }", "fx(1): error: ')' expected, found '}'"},
        {"float4 PS(float2 uv]\n) { return 0; }", "fx(1): error: ')' expected, found ']'"},
        // A compile expression whose arguments are cut the same way.
        {"float4 PS(float a) : COLOR { return a; }\n"
         "technique T { pass P { PixelShader = compile ps_2_0 PS(1 ] ); } }",
         "fx(2): error: ')' expected, found ']'"},
    };
    for (const auto& c : cases)
    {
        zfx::EffectSource source;
        std::string error;
        EXPECT_FALSE(zfx::ParseEffectSource(c.text, "fx", &source, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(EffectSource, ArgumentListsStillRead)
{
    zfx::EffectSource source;
    std::string error;
    ASSERT_TRUE(zfx::ParseEffectSource("float4 PS(float2 uv : TEXCOORD0, uniform float k[2]) : COLOR { return k[0]; }\n"
                                       "technique T { pass P { PixelShader = compile ps_2_0 PS(float2(1, 2)); } }",
                                       "fx", &source, &error))
        << error;
    const zfx::Function* f = source.FindFunction("PS");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->parameters.size(), 2u);
    EXPECT_EQ(f->parameters[1], "uniform float k[2]");
    ASSERT_EQ(source.techniques.size(), 1u);
    ASSERT_EQ(source.techniques[0].passes[0].pixelShader.arguments.size(), 1u);
    // The comma inside float2(1, 2) is nested and does not split the argument, hence the single
    // entry. Its tokens come back joined by spaces, while the parameter above keeps `k[2]` tight.
    EXPECT_EQ(source.techniques[0].passes[0].pixelShader.arguments[0], "float2 ( 1 , 2 )");
}

}  // namespace

namespace {

TEST(EffectStates, WholeNumberStatesOutsideThirtyTwoBitsAreUnreadable)
{
    const zfx::StateInfo alphaRef = zfx::LookUpState("AlphaRef");
    ASSERT_EQ(alphaRef.target, zfx::StateTarget::Render);
    const struct
    {
        const char* value;
        bool read;
        // -1 is taken as its 32-bit pattern, the same as 4294967295, while 4294967296 is one too
        // many. 1e999 is beyond a double's range, and converting an infinity to an integer is
        // undefined, so the range has to be tested before the conversion. The zeros of the refused
        // rows are not compared.
        DWORD result;
    } cases[] = {{"128", true, 128}, {"-1", true, 0xFFFFFFFFu}, {"4294967295", true, 0xFFFFFFFFu},
                 {"4294967296", false, 0}, {"1e999", false, 0}, {"-1e999", false, 0}};
    for (const auto& c : cases)
    {
        DWORD v = 0;
        EXPECT_EQ(zfx::ParseStateValue(alphaRef, c.value, &v), c.read) << c.value;
        if (c.read)
        {
            EXPECT_EQ(v, c.result) << c.value;
        }
    }
}

}  // namespace
