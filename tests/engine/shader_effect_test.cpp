// Effects on the headless device: compiling, the parameters a technique
// reads, drawing once per pass, the states a pass sets and puts back, the
// blend kind from the name, and the manager's sharing and reports.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "effect_test_support.h"
#include "engine/shader_effect.h"
#include "engine/shader_effect_manager.h"
#include "foundation/message_box.h"
#include "platform/d3dx/d3dx_effect.h"

namespace {

using namespace zfxtest;

// Loads effect sources through ZShaderEffect and ZShaderEffectManager and checks what comes out:
// used parameters, matrices, pixels, render states, error texts and reference counts. Sources go
// to files in a scratch folder first, because the effects load by path and take the blend kind
// from the file name; only the damaged-source test hands text straight to D3DXCreateEffect. The
// fixture adds a message sink to the device and rd it gets from EffectDeviceTest, so a report from
// the manager ends in a vector that the test can compare. Several tests share the kTwoPass source,
// whose unused parameters matter as much as its used ones.
const std::filesystem::path kScratch = std::filesystem::path(ZM_BINARY_DIR) / "test_scratch" / "effects";

// Writes an effect file into the scratch folder; its path.
ZString WriteEffect(const std::string& name, const std::string& text)
{
    // Succeeds quietly when the folder is already there, so any test can be the first to write.
    std::filesystem::create_directories(kScratch);
    const std::filesystem::path p = kScratch / name;
    // The unnamed stream closes at the end of this statement, so the text is on disk before an
    // effect opens the path. A file of the same name is overwritten, and binary mode keeps the
    // line ends as given.
    std::ofstream(p, std::ios::binary) << text;
    return ZString::FromUtf8(p.string());
}

// A technique that reads only WorldViewProjection and MyTexture0, of two passes:
// the first draws the texture, the second adds blue with additive blending.
const char* kTwoPass = R"(
string description = "Two passes";
float4x4 WorldViewProjection : WORLDVIEWPROJECTION < string UIName = "wvp"; >;
float4x4 World;
float4 DiffuseCol = {1, 0, 0, 1};
float Time;
texture MyTexture0;
texture MyTexture1;
sampler2D S0 = sampler_state { Texture = <MyTexture0>; MinFilter = Point; MagFilter = Point; };
struct O { float4 p : POSITION; float2 uv : TEXCOORD0; };
O VS(float4 p : POSITION, float2 uv : TEXCOORD0) { O o; o.p = mul(p, WorldViewProjection); o.uv = uv; return o; }
float4 PS(float2 uv : TEXCOORD0) : COLOR { return tex2D(S0, uv) + float4(0, 0.25, 0, 0); }
float4 Blue(float2 uv : TEXCOORD0, uniform float amount) : COLOR { return float4(0, 0, amount, 1); }
technique T0
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
    pass P1
    {
        AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; ZFunc = LessEqual;
        VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 Blue(0.5);
    }
}
technique T1 { pass { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";

// Replaces the message-box sink for the length of one test, so that reports are recorded in order
// and nothing waits for a user.
class ShaderEffectTest : public EffectDeviceTest {
protected:
    void SetUp() override
    {
        EffectDeviceTest::SetUp();
        // The sink captures this fixture, so it must not stay installed after the fixture is gone;
        // the one it replaces is kept for TearDown.
        previous = SetMessageBoxSink([this](const MessageBoxRequest& r) {
            // Icons are turned into the MESSAGE_ constants the tests compare with; an icon other
            // than these two is recorded as -1.
            const int kind = r.icon == MessageIcon::Information ? MESSAGE_INFORMATION
                             : r.icon == MessageIcon::Error     ? MESSAGE_ERROR
                                                                : -1;
            messages.push_back({r.text.ToUtf8(), kind});
            return 1;
        });
    }
    // Puts the old sink back before the base fixture takes the device down, so nothing reported
    // from then on reaches this object.
    void TearDown() override
    {
        SetMessageBoxSink(previous);
        EffectDeviceTest::TearDown();
    }
    // Makes a 4 by 4 texture of one colour. The caller owns the reference and has to release it
    // before the device goes.
    IDirect3DTexture9* Solid(D3DCOLOR colour)
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_TRUE(rd->CreateDynamicTexture(&t, 4, 4));
        D3DLOCKED_RECT lr{};
        t->LockRect(0, &lr, nullptr, D3DLOCK_DISCARD);
        // Rows are found by Pitch, counted in bytes, and only then treated as pixels: the driver
        // may make a row longer than the 16 bytes its four pixels need.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) reinterpret_cast<DWORD*>(static_cast<char*>(lr.pBits) + y * lr.Pitch)[x] = colour;
        t->UnlockRect(0);
        return t;
    }
    std::vector<std::pair<std::string, int>> messages;
    MessageBoxSink previous;
};

// World, DiffuseCol, Time and MyTexture1 are declared in the source but read by no shader. The
// loop visits every parameter index, so one wrongly marked as used fails just like one that was
// missed.
TEST_F(ShaderEffectTest, ATechniqueGetsExactlyTheParametersItReads)
{
    ZShaderEffect effect(device, WriteEffect("two_pass.fx", kTwoPass));
    ASSERT_TRUE(effect.IsCompiled()) << effect.GetErrorText().ToUtf8();
    EXPECT_TRUE(effect.GetErrorText().isEmpty());
    for (int i = 0; i < kEffectParameterCount; ++i)
        EXPECT_EQ(effect.IsParameterUsed(i), i == kParamWorldViewProjection || i == kParamTexture0)
            << kEffectParameterNames[i];
    // The kind is 0 although pass P1 blends additively: the file name decides, not the states
    // inside the passes.
    EXPECT_EQ(effect.GetBlendKind(), 0);
}

// Draws the same sphere in the normal and in the alpha-matte pass, then reads the device states
// that P1 changed.
TEST_F(ShaderEffectTest, EachPassDrawsAndItsStatesArePutBack)
{
    ZShaderEffect effect(device, WriteEffect("two_pass.fx", kTwoPass));
    ASSERT_TRUE(effect.IsCompiled()) << effect.GetErrorText().ToUtf8();
    IDirect3DTexture9* green = Solid(D3DCOLOR_XRGB(0, 100, 0));
    ZTextureStage s0;
    s0.texture = green;
    const auto sphere = Sphere();
    for (bool matte : {false, true}) {
        rd->SetAlphaMattePass(matte);
        rd->ClearTargetAndDepth(D3DCOLOR_XRGB(0, 0, 0));
        rd->ApplyMaterialState(&effect, s0, ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0, 0, true, true, true);
        ASSERT_TRUE(rd->DrawTriangles(static_cast<int>(sphere.size() / 3), sphere.data(), &effect));
        Present();
        // In the normal pass green is 100 + 0.25 * 255 = 163.75 and blue is 0.5 * 255 = 127.5,
        // hence 164 and 128 with a tolerance of 1 for rounding. P1 outputs no green, so its
        // addition leaves that channel alone.
        const Pixel centre = At(48, 48);
        // Pass 0 draws the texture and a quarter green; pass 1 adds blue. The
        // alpha-matte pass draws the surface as the grey of its opacity.
        EXPECT_NEAR(centre.g, matte ? 255 : 164, 1) << matte;
        EXPECT_NEAR(centre.b, matte ? 255 : 128, 1) << matte;
        // The corner lies outside the sphere and keeps the black of the clear.
        EXPECT_EQ(At(2, 2).g, 0);
        // P1 switches blending on and sets ZFunc to LessEqual. Finding FALSE and LESS after the
        // draw shows that both were restored, so the next material does not inherit them.
        DWORD v = 0;
        device->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
        EXPECT_EQ(v, DWORD(FALSE));
        device->GetRenderState(D3DRS_ZFUNC, &v);
        EXPECT_EQ(v, DWORD(D3DCMP_LESS));
    }
    // Half transparent in the alpha-matte pass: the grey of its opacity from
    // pass 0 alone (pass 1 would add to it).
    rd->SetAlphaMattePass(true);
    rd->ClearTargetAndDepth(D3DCOLOR_XRGB(0, 0, 0));
    // Only the ninth argument differs from the draws above, 0.5 in place of 0, which gives a grey
    // of 0.5 * 255 = 127.5. Had P1 run as well, its half blue would have lifted the blue channel
    // to about 255.
    rd->ApplyMaterialState(&effect, s0, ZTextureStage::Empty(), kBlendOpaque, 1, 1, 1, 0, 0.5f, true, true, true);
    ASSERT_TRUE(rd->DrawTriangles(static_cast<int>(sphere.size() / 3), sphere.data(), &effect));
    Present();
    EXPECT_NEAR(At(48, 48).g, 128, 1);
    EXPECT_NEAR(At(48, 48).b, 128, 1);
    rd->SetAlphaMattePass(false);
    green->Release();
}

// Sets known world, light and material values, then compares both the effect's getters and the
// values read back from the underlying ID3DXEffect.
TEST_F(ShaderEffectTest, StandardParametersCarryTheDeviceState)
{
    ZShaderEffect effect(device, WriteEffect("two_pass.fx", kTwoPass));
    ASSERT_TRUE(effect.IsCompiled());
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1, 2, 3);
    // The scale of 2 on x makes _11 differ from the identity, so the matrix check below can tell
    // which matrix it was given.
    world._11 = 2;
    rd->SetWorldMatrix(world);
    rd->SetLight(0, 0.5f, 0.25f, 1, 10, 0, 0);
    rd->ApplyMaterialState(&effect, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, 1, 0.5f, 1, 0, 0,
                           true, true, true);
    ASSERT_TRUE(effect.SetEffectParameters(rd));
    // A null render device is refused with false, and the values set by the call before it stay in
    // place for the checks that follow.
    EXPECT_FALSE(effect.SetEffectParameters(nullptr));
    D3DXMATRIX wit = effect.GetWorldInverseTranspose();
    // The expected values are those of the world matrix with its translation cleared: _11 stays 2,
    // where a true inverse would hold 0.5, and the 1 and 3 of the translation row become 0.
    EXPECT_EQ(wit._11, 2.0f);
    EXPECT_EQ(wit._41, 0.0f);
    EXPECT_EQ(wit._43, 0.0f);
    EXPECT_EQ(wit._44, 1.0f);
    // Light and material colour are multiplied per channel: 0.5 * 1 = 0.5 for x and 0.25 * 0.5 =
    // 0.125 for y.
    EXPECT_FLOAT_EQ(effect.GetDiffuseCol().x, 0.5f);
    EXPECT_FLOAT_EQ(effect.GetDiffuseCol().y, 0.125f);
    float wvp[16];
    // Reads the matrix back from the effect itself, which shows that it was really passed on and
    // not just kept for the getter.
    ASSERT_EQ(effect.GetEffect()->GetFloatArray("WorldViewProjection", wvp, 16), D3D_OK);
    EXPECT_EQ(D3DXMATRIX(wvp), effect.GetWorldViewProjection());
    // Starts at -1 so that the 0 expected below must have been written by GetFloatArray.
    float time = -1;
    rd->SetTime(2500.0f);
    effect.SetEffectParameters(rd);
    effect.GetEffect()->GetFloatArray("Time", &time, 1);
    EXPECT_EQ(time, 0.0f);  // not read by the technique, so never set
    // Vectors fill all four components; a vector set on a float parameter fills it.
    ID3DXEffect* fx = effect.GetEffect();
    const D3DXVECTOR4 v(1, 2, 3, 4);
    float got[4] = {};
    ASSERT_EQ(fx->SetVector("DiffuseCol", &v), D3D_OK);
    fx->GetFloatArray("DiffuseCol", got, 4);
    EXPECT_EQ(D3DXVECTOR4(got), v);
    ASSERT_EQ(fx->SetVector("Time", &v), D3D_OK);
    fx->GetFloatArray("Time", got, 4);
    EXPECT_EQ(got[0], 1.0f);
    // An unknown name and a texture set on a float4 both have to fail instead of being ignored.
    EXPECT_NE(fx->SetVector("NoSuchParameter", &v), D3D_OK);
    EXPECT_NE(fx->SetTexture("DiffuseCol", nullptr), D3D_OK);
    // A handle is a C string here, and for a top-level parameter it reads as the parameter's own
    // name.
    EXPECT_EQ(fx->GetParameterByName(nullptr, "World"), std::string("World"));
    // The source has the techniques T0 and T1, so index 2 is the first one past the end.
    EXPECT_EQ(fx->GetTechnique(2), nullptr);
}

// The pixel shader adds up all three values so that the technique reads them; a parameter it did
// not read would never be set, as Time shows in the test above.
TEST_F(ShaderEffectTest, ModelSpacePositionsAndTimeInSeconds)
{
    const char* text = R"(
float4 LightPosModelSpace; float4 EyePosModelSpace; float Time; float4x4 WorldViewProjection;
float4 VS(float4 p : POSITION) : POSITION { return mul(p, WorldViewProjection); }
float4 PS() : COLOR { return LightPosModelSpace + EyePosModelSpace + Time; }
technique T { pass P { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";
    ZShaderEffect effect(device, WriteEffect("model_space.fx", text));
    ASSERT_TRUE(effect.IsCompiled()) << effect.GetErrorText().ToUtf8();
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1, 2, 3);
    rd->SetWorldMatrix(world);
    rd->SetLight(0, 1, 1, 1, 10, 20, 30);
    rd->SetEyePosition(D3DXVECTOR4(0, 0, -3, 1));
    rd->SetTime(2500.0f);
    ASSERT_TRUE(effect.SetEffectParameters(rd));
    // The world is a pure translation by (1, 2, 3), so going to model space subtracts it: the
    // light at (10, 20, 30) becomes (9, 18, 27) and the eye at (0, 0, -3) becomes (-1, -2, -6).
    // Both keep w = 1.
    EXPECT_EQ(effect.GetLightPosModelSpace(), D3DXVECTOR4(9, 18, 27, 1));
    EXPECT_EQ(effect.GetEyePosModelSpace(), D3DXVECTOR4(-1, -2, -6, 1));
    float time = 0;
    effect.GetEffect()->GetFloatArray("Time", &time, 1);
    // SetTime takes milliseconds and the shader gets seconds: 2500 / 1000 = 2.5.
    EXPECT_FLOAT_EQ(time, 2.5f);
}

TEST_F(ShaderEffectTest, BlendKindFromTheName)
{
    const ZString body = WriteEffect("two_pass.fx", kTwoPass);
    struct Case {
        const char* name;
        int kind;
    };
    // Every file holds the same source, so only the name can change the result. Case is ignored,
    // and a name with both words counts as subtractive.
    for (const Case& c : {Case{"Lightened_Additive.fx", 1}, Case{"x_SUBTRACTIVE.fx", 2},
                          Case{"additive_subtractive.fx", 2}, Case{"plain.fx", 0}}) {
        ZShaderEffect effect(device, WriteEffect(c.name, kTwoPass));
        EXPECT_EQ(effect.GetBlendKind(), c.kind) << c.name;
    }
    // The effect's own additive kind wins over the layer's alpha blending.
    ZShaderEffect additive(device, WriteEffect("Lightened_Additive.fx", kTwoPass));
    rd->ApplyMaterialState(&additive, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendAlpha, 1, 1, 1, 0, 0.5f,
                           true, true, true);
    EXPECT_EQ(rd->GetBlendKind(), kBlendAdditive);
}

TEST_F(ShaderEffectTest, AFileThatDoesNotCompileGivesTheCompilersMessage)
{
    const ZString path = WriteEffect("broken.fx", R"(
float4x4 WorldViewProjection;
float4 VS(float4 p : POSITION) : POSITION { return mul(p, WorldViewProjection) + undefinedThing; }
float4 PS() : COLOR { return 1; }
technique T { pass P { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)");
    ZShaderEffect effect(device, path);
    EXPECT_FALSE(effect.IsCompiled());
    const std::string error = effect.GetErrorText().ToUtf8();
    // Searching backwards from position 0 can only match at the very start, so this is a
    // starts-with test.
    EXPECT_EQ(error.rfind("Error loading Effect \"broken.fx\"\n\n", 0), 0u) << error;
    EXPECT_NE(error.find("undefinedThing"), std::string::npos) << error;
    // Different first and last positions mean the name occurs at least twice: once in the heading
    // and again in the compiler's log.
    EXPECT_NE(error.find("broken.fx"), error.rfind("broken.fx")) << "the log names the file";

    // A framework error reads the same way.
    ZShaderEffect badState(device, WriteEffect("state.fx", "technique T { pass P { ZEnable true; } }\n"));
    EXPECT_EQ(badState.GetErrorText().ToUtf8().rfind("Error loading Effect \"state.fx\"\n\n", 0), 0u);
    // An effect without a technique compiles but has none to use.
    ZShaderEffect noTechnique(device, WriteEffect("none.fx", "float4 x;\n"));
    EXPECT_EQ(noTechnique.GetErrorText().ToUtf8(), "Error getting Technique from Effect \"none.fx\"");
    ZShaderEffect missing(device, ZString(u"/no/such/folder/missing.fx"));
    EXPECT_FALSE(missing.IsCompiled());
    EXPECT_FALSE(missing.GetErrorText().isEmpty());

    // Nothing is compiled without a device or a path.
    ZShaderEffect noDevice(nullptr, path);
    EXPECT_FALSE(noDevice.IsCompiled());
    EXPECT_TRUE(noDevice.GetErrorText().isEmpty());
}

TEST_F(ShaderEffectTest, TruncatedAndMangledFilesFailCleanly)
{
    // The shader code cut anywhere, the technique kept: the compilers see the damage.
    const std::string whole = kTwoPass;
    const size_t techniques = whole.find("technique T0");
    // Each round keeps the first n characters and appends the techniques, so n = 0 leaves
    // techniques whose shader functions are all missing. The newline between the parts keeps a cut
    // word from running into "technique".
    for (size_t n = 0; n < techniques; n += 23) {
        const std::string text = whole.substr(0, n) + "\n" + whole.substr(techniques);
        ID3DXEffect* fx = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr =
            D3DXCreateEffect(device, text.data(), static_cast<UINT>(text.size()), "cut.fx", 0, &fx, &errors);
        // Either result is accepted, but each has its terms: success gives an effect that can be
        // begun and released, failure gives a null effect together with an error buffer.
        if (SUCCEEDED(hr)) {
            ASSERT_NE(fx, nullptr);
            UINT passes = 0;
            // End is called only after a Begin that succeeded, since the two must pair up.
            if (SUCCEEDED(fx->Begin(&passes, 0))) fx->End();
            fx->Release();
        } else {
            EXPECT_EQ(fx, nullptr);
            ASSERT_NE(errors, nullptr) << n;
            errors->Release();
        }
    }
    // These inputs have no expected result: returning from the call without a crash is the test.
    // Effect and error buffer are each released only if they were handed out.
    for (const char* bad : {"float4 x[99999999];", "float4 x[0];", "sampler2D s = sampler_state { Texture = <;",
                            "technique { pass { VertexShader = compile vs_2_0 Missing(); PixelShader = NULL; } }",
                            "technique { pass { VertexShader = asm { nop }; } }", "float4 f(", "\"", "#define X\n}}}",
                            "matrix<float, 9, 9> m;", "float4 x = {1e999, nan, -};"}) {
        ID3DXEffect* fx = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr =
            D3DXCreateEffect(device, bad, static_cast<UINT>(std::strlen(bad)), "bad.fx", 0, &fx, &errors);
        if (fx) fx->Release();
        if (errors) errors->Release();
        (void)hr;
    }
}

TEST_F(ShaderEffectTest, ManagerSharesByExactPathAndReports)
{
    ZShaderEffectManager manager;
    // Constructing a manager makes it the global one.
    ASSERT_EQ(g_pShaderEffectManager, &manager);
    EXPECT_EQ(manager.GetStatisticsText().ToUtf8(), "\nNo Shaders\n");
    const ZString path = WriteEffect("shared.fx", kTwoPass);
    ZShaderEffect* a = manager.AcquireShaderEffect(path);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(manager.AcquireShaderEffect(path), a);
    EXPECT_EQ(a->GetReferences(), 2);
    ZString upper(path);
    // Removes the 9 characters of "shared.fx" and appends the name in other capitals, leaving the
    // folder part as it was.
    upper.Truncate(upper.GetLength() - 9);
    upper.Append(u"SHARED.fx");
    // Where file names are case-sensitive the second spelling needs a file of its own, or the load
    // would fail before sharing is tested.
    std::filesystem::copy_file(kScratch / "shared.fx", kScratch / "SHARED.fx",
                               std::filesystem::copy_options::overwrite_existing);
    ZShaderEffect* b = manager.AcquireShaderEffect(upper);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(manager.GetStatisticsText().ToUtf8(), "\n2 Shaders with a total of 3 Refs\n");

    // Adds one reference to every loaded effect: a goes from 2 to 3 and b from 1 to 2.
    manager.HoldAll();
    EXPECT_EQ(a->GetReferences(), 3);
    b->Release();
    // Takes the held references back. b had only that one left, so it is destroyed, its slot
    // becomes null, and the pointer must not be used after this.
    manager.ReleaseHeld();  // b's last reference goes
    EXPECT_EQ(manager.GetSlot(1), nullptr);
    EXPECT_EQ(a->GetReferences(), 2);

    // A failed load reports its error as information and gives null.
    EXPECT_EQ(manager.AcquireShaderEffect(WriteEffect("bad.fx", "technique {")), nullptr);
    // A count of one also proves that nothing earlier in the test raised a report.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, MESSAGE_INFORMATION);
    EXPECT_EQ(messages[0].first.rfind("Error loading Effect \"bad.fx\"", 0), 0u);

    manager.CheckAllReleased();
    // One message is added for a, although it still has two references: the check reports per
    // effect, not per reference.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].first, "Error: not all shaders have been released");
    EXPECT_EQ(messages[1].second, MESSAGE_ERROR);
    a->Release();
    a->Release();
    EXPECT_EQ(manager.GetStatisticsText().ToUtf8(), "\nNo Shaders\n");
    // Built directly and not through the manager, so it sits in no slot and its removal has to be
    // reported. Without a device it compiles nothing.
    ZShaderEffect stray(nullptr, ZString(u"x.fx"));
    manager.RemoveShaderEffect(&stray);
    EXPECT_EQ(messages.back().first, "ERROR: could not delete ZShaderEffect");
}

}  // namespace
