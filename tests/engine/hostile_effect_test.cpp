// Effect files made to break the shader compilers: thousands of nested brackets
// (past the compiler's stack), a macro bomb (memory without end) and a local
// array of 16 million elements (the device's own compiler chokes on it). Each is
// refused with the effect error and its reason, in bounded time, and the program
// goes on compiling good effects. A compiler program that crashes, hangs, answers
// garbage or is missing fails the effect the same way.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "effect_test_support.h"
#include "engine/shader_effect.h"
#include "engine/shader_effect_manager.h"
#include "foundation/message_box.h"
#include "platform/d3dx/effect_compiler_process.h"

namespace {

using namespace zfxtest;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kScratch = std::filesystem::path(ZM_BINARY_DIR) / "test_scratch" / "hostile_effects";
const std::filesystem::path kDamaged = std::filesystem::path(ZM_SOURCE_DIR) / "tests" / "data" / "damaged";

ZString WriteFile(const std::string& name, const std::string& text, bool executable = false)
{
    std::filesystem::create_directories(kScratch);
    const std::filesystem::path p = kScratch / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    if (executable) chmod(p.c_str(), 0755);
    return ZString::FromUtf8(p.string());
}

const char* kGood = R"(
float4x4 WorldViewProjection;
float4 DiffuseCol;
float4 VS(float4 p : POSITION) : POSITION { return mul(p, WorldViewProjection); }
float4 PS() : COLOR { return DiffuseCol; }
technique T { pass P { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";

// Brackets that only the preprocessor nests: 800 macro levels of ten each.
std::string MacroNesting()
{
    std::string text = "float4x4 WorldViewProjection;\n#define N0 1.0\n";
    for (int i = 1; i <= 800; ++i)
        text += "#define N" + std::to_string(i) + " ((((((((((N" + std::to_string(i - 1) + "))))))))))\n";
    return text + "float4 VS(float4 p : POSITION) : POSITION { return mul(p, WorldViewProjection); }\n"
                  "float4 PS() : COLOR { return N800; }\n"
                  "technique T { pass P { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }\n";
}

class HostileEffectTest : public EffectDeviceTest {
protected:
    void SetUp() override
    {
        EffectDeviceTest::SetUp();
        previous = SetMessageBoxSink([this](const MessageBoxRequest& r) {
            messages.push_back(r.text.ToUtf8());
            return 1;
        });
    }
    void TearDown() override
    {
        SetMessageBoxSink(previous);
        zfx::SetEffectCompilerPath(std::string());
        zfx::SetEffectCompilerTimeoutMs(0);
        EffectDeviceTest::TearDown();
    }
    // Acquires the effect through the manager, which reports a failure: the message.
    std::string Refusal(const ZString& path)
    {
        ZShaderEffectManager manager;
        messages.clear();
        ZShaderEffect* effect = manager.AcquireShaderEffect(path);
        EXPECT_EQ(effect, nullptr) << path.ToUtf8();
        if (effect) effect->Release();
        EXPECT_EQ(messages.size(), 1u) << path.ToUtf8();
        return messages.empty() ? std::string() : messages[0];
    }
    void ExpectGoodEffectCompiles()
    {
        ZShaderEffect good(device, WriteFile("good.fx", kGood));
        EXPECT_TRUE(good.IsCompiled()) << good.GetErrorText().ToUtf8();
    }
    std::vector<std::string> messages;
    MessageBoxSink previous;
};

TEST_F(HostileEffectTest, BombsAreRefusedWithTheReason)
{
    // The wall-clock limit shortened for the test; the macro bomb meets it or the
    // compiler's memory limit.
    zfx::SetEffectCompilerTimeoutMs(4000);
    WriteFile("nested-by-macros.fx", MacroNesting());
    struct Case {
        std::filesystem::path path;
        std::vector<std::string> reasons;  // one of them
    };
    const Case cases[] = {
        {kDamaged / "deep-nesting.fx", {"error: brackets nested deeper than 256 levels"}},
        {kScratch / "nested-by-macros.fx", {"error: the shader compiler crashed on this file"}},
        {kDamaged / "macro-bomb.fx",
         {"error: the shader compiler ran out of memory", "error: the shader compiler took longer than"}},
        {kDamaged / "huge-local-array.fx",
         {"error: an array of 16777216 elements is larger than the 4096 a shader may hold"}},
    };
    for (const Case& c : cases) {
        const std::string name = c.path.filename().string();
        const auto start = Clock::now();
        const std::string message = Refusal(ZString::FromUtf8(c.path.string()));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << name;
        EXPECT_EQ(message.rfind("Error loading Effect \"" + name + "\"\n\n" + name, 0), 0u) << message;
        bool found = false;
        for (const std::string& reason : c.reasons) found = found || message.find(reason) != std::string::npos;
        EXPECT_TRUE(found) << message;
        // The same file fails again at once, with the same words.
        const auto again = Clock::now();
        EXPECT_EQ(Refusal(ZString::FromUtf8(c.path.string())), message);
        EXPECT_LT(Clock::now() - again, std::chrono::seconds(2)) << name;
    }
    ExpectGoodEffectCompiles();
    // An array at the limit reaches the device and compiles there.
    ZShaderEffect atLimit(device, WriteFile("array-at-limit.fx", R"(
float4x4 WorldViewProjection;
float4 DiffuseCol;
struct V { float4 p : POSITION; float2 uv : TEXCOORD0; };
V VS(float4 p : POSITION, float2 uv : TEXCOORD0) { V o; o.p = mul(p, WorldViewProjection); o.uv = uv; return o; }
float4 PS(float2 uv : TEXCOORD0) : COLOR
{
    float4 a[4096];
    for (int i = 0; i < 4096; ++i) a[i] = DiffuseCol * (i / 4096.0);
    return a[(int)(uv.x * 4095.0)];
}
technique T { pass P { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)"));
    EXPECT_TRUE(atLimit.IsCompiled()) << atLimit.GetErrorText().ToUtf8();
}

TEST_F(HostileEffectTest, ACompilerProgramThatFailsFailsOnlyTheEffect)
{
    zfx::SetEffectCompilerTimeoutMs(2000);
    struct Case {
        const char* script;  // the stand-in compiler program
        const char* reason;
    };
    const Case cases[] = {
        {"#!/bin/sh\nkill -SEGV $$\n", "error: the shader compiler crashed on this file"},
        {"#!/bin/sh\nexec sleep 30\n", "error: the shader compiler took longer than 2 seconds"},
        {"#!/bin/sh\necho garbage\n", "error: the shader compiler gave a malformed answer"},
        {"#!/bin/sh\nexit 3\n", "error: the shader compiler ran out of memory"},
        {nullptr, "error: the shader compiler could not be started"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string program = (kScratch / ("compiler" + std::to_string(n) + ".sh")).string();
        if (c.script) WriteFile("compiler" + std::to_string(n) + ".sh", c.script, true);
        zfx::SetEffectCompilerPath(c.script ? program : (kScratch / "missing-compiler").string());
        // Each file is new to the run, so nothing comes from what was compiled before.
        const std::string name = "case" + std::to_string(n++) + ".fx";
        const auto start = Clock::now();
        const std::string message = Refusal(WriteFile(name, std::string(kGood) + "// " + name + "\n"));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << c.reason;
        EXPECT_EQ(message, "Error loading Effect \"" + name + "\"\n\n" + name + ": " + c.reason);
    }
    // A compiler that could not be started says nothing about the file: with the
    // real one back, the same file compiles.
    zfx::SetEffectCompilerPath(std::string());
    ZShaderEffect retried(device, ZString::FromUtf8((kScratch / ("case" + std::to_string(n - 1) + ".fx")).string()));
    EXPECT_TRUE(retried.IsCompiled()) << retried.GetErrorText().ToUtf8();
    ExpectGoodEffectCompiles();
}

}  // namespace
