// The particle layer: emission, the step of a particle, trails, gravity under
// a parent, and every shape drawn on the headless device.
#include "engine/texture_manager.h"
#include "layers/layer_textures.h"
#include "layers/particle_layer.h"
#include "layers/sketch_layer.h"
#include "foundation/matrix_helpers.h"
#include "kind_render_fixture.h"
#include "platform/gfx/d3d_texture.h"
#include "../show/test_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {
// A white 8 x 8 picture as texture 1 of every layer.
class WhiteTexture : public ZLayerTextureSource
{
public:
    WhiteTexture()
    {
        // A failed creation leaves the pointer null. The constructor then skips the fill, and the
        // tests assert on the pointer before they draw.
        g_RenderDevice.CreateDynamicTexture(&texture, 8, 8);
        D3DLOCKED_RECT locked{};
        if (texture != nullptr && texture->LockRect(0, &locked, nullptr, 0) == D3D_OK)
        {
            // Each row is found through the pitch, because a locked row can be longer than its
            // pixels. The 32 bytes written are eight pixels of four bytes, so alpha is full as
            // well as the colours.
            for (int y = 0; y < 8; ++y)
                std::memset(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch, 0xFF, 32);
            texture->UnlockRect(0);
        }
        // Installing returns the source that was there before. It is kept so that the destructor
        // can put it back and a scope with this picture leaves no trace.
        m_previous = SetLayerTextureSource(this);
    }
    ~WhiteTexture() override
    {
        // The old source goes back before the texture is released, so no layer can be handed a
        // picture that is already gone.
        SetLayerTextureSource(m_previous);
        if (texture != nullptr)
            texture->Release();
    }
    ZTextureStage GetStage(const ZLayer&, int index) override
    {
        ZTextureStage stage = ZTextureStage::Empty();
        // The other stages stay empty, so what is drawn depends on texture 1 alone.
        if (index == 0)
        {
            stage.texture = texture;
            stage.resolution[0] = stage.resolution[1] = 8;
            stage.mediaKind = 0;
        }
        return stage;
    }
    // Null if the device could not create it. This object holds the reference and gives it up in
    // the destructor.
    IDirect3DTexture9* texture = nullptr;

private:
    ZLayerTextureSource* m_previous = nullptr;
};

// A layer with a world matrix of its own, to attach particles to.
class TurnedLayer : public TestLayer
{
public:
    explicit TurnedLayer(ZShow* show) : TestLayer(show, kLayerModel, gSketchProperties, gSketchPropertyCount) {}
    D3DXMATRIX* GetWorldMatrix(D3DXMATRIX* out) const override
    {
        *out = world;
        return out;
    }
    // Gives the origin facing +z each time. The return value is what a test switches: false tells
    // the caller that there is no point to start a particle from.
    bool GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction) override
    {
        point = D3DXVECTOR3(0, 0, 0);
        direction = D3DXVECTOR3(0, 0, 1);
        return extent;
    }
    // Identity until a test turns or scales it, so an untouched parent changes nothing.
    D3DXMATRIX world = MatrixIdentity();
    bool extent = true;
};

// Time moves in two ways here. Steps calls Update directly and draws nothing, each call lasting
// hooks.stepMs; with hooks.advance on, each Draw moves the particles on as well, which is how the
// drawing tests get live particles without calling Steps.
class ParticleTest : public KindRenderTest
{
protected:
    // A parent index of -1 means no parent, and the layer then gets no picture of its own. A test
    // that needs one puts a WhiteTexture in scope or builds its layer with "DEFAULT" itself.
    ZParticleLayer* Add(int parentIndex = -1)
    {
        auto* layer = new ZParticleLayer(&show, ZString(), parentIndex, parentIndex >= 0 ? u"DEFAULT" : ZString());
        EXPECT_TRUE(show.AddLayer(layer));
        return layer;
    }
    void Steps(ZParticleLayer* layer, int n)
    {
        for (int i = 0; i < n; ++i)
            layer->Update();
    }
};
using ParticlePool = ParticleTest;

// The program's folder is the build tree, with the Media tree the build copies there.
struct ProgramFolderIsTheBuild
{
    ProgramFolderIsTheBuild()
    {
        const char* old = std::getenv("ZANTHMIROVA_HOME");
        // The value is copied before setenv runs, as changing the variable may invalidate the
        // pointer that getenv returned. An empty copy stands for a variable that was not set.
        saved = old != nullptr ? old : "";
        setenv("ZANTHMIROVA_HOME", ZM_BINARY_DIR, 1);
        // The global points into this object, so it is valid just as long as the object lives; the
        // destructor clears it before the member goes.
        g_pTextureManager = &textures;
    }
    ~ProgramFolderIsTheBuild()
    {
        g_pTextureManager = nullptr;
        if (saved.empty())
            unsetenv("ZANTHMIROVA_HOME");
        else
            setenv("ZANTHMIROVA_HOME", saved.c_str(), 1);
    }
    std::string saved;
    ZTextureManager textures;
};

// Sprite batching switched for a scope.
struct ParticleLayerBatching
{
    // The switch is static and so applies to every particle layer at once. Leaving the scope turns
    // batching on, whatever it was on entry; a scope with false nested in one with true therefore
    // ends as the outer one expects.
    explicit ParticleLayerBatching(bool on) { ZParticleLayer::SetSpriteBatching(on); }
    ~ParticleLayerBatching() { ZParticleLayer::SetSpriteBatching(true); }
};
}  // namespace

TEST(ParticleStep, SizeFollowsTheParabolaAndTheSlotIsFreedAtTheEnd)
{
    ZParticle p;
    // A slot that was never started counts as free.
    EXPECT_FALSE(p.IsAlive());
    p.Clear();
    p.middleSize = 20;
    p.maximumAge = 1;
    p.Step(0.0f, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), 0);
    EXPECT_FLOAT_EQ(p.size, 0.0f);
    // The size is middleSize * 4t(1 - t), with t the age as a part of maximumAge. At t = 0.5 the
    // factor is 1, the peak, so the full 20 is reached.
    p.Step(0.5f, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), 0);
    EXPECT_FLOAT_EQ(p.size, 20.0f);
    // Age 0.75: 4 * 0.75 * 0.25 = 0.75, and 0.75 * 20 = 15.
    p.Step(0.25f, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), 0);
    EXPECT_FLOAT_EQ(p.size, 15.0f);
    // The age now equals maximumAge. The size is back to zero but the slot is still taken, since
    // it takes a step beyond the maximum to free it.
    p.Step(0.25f, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), 0);
    EXPECT_NEAR(p.size, 0.0f, 1e-5f);
    EXPECT_TRUE(p.IsAlive());
    p.Step(0.01f, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), 0);
    EXPECT_FALSE(p.IsAlive());
    EXPECT_EQ(p.trailCount, 0);  // no samples at density 0
}

TEST(ParticleStep, MovesUnderGravityAndStoresTrailSamplesInARing)
{
    ZParticle p;
    p.Clear();
    p.middleSize = 10;
    // Long enough to outlast the 41 steps of half a second below, 20.5 in all, so the slot is not
    // freed in the middle of the test.
    p.maximumAge = 100;
    p.velocity = D3DXVECTOR3(100, 0, 0);
    const D3DXVECTOR3 g(0, -100, 0), w(1, 2, 3);
    p.Step(0.5f, g, w, 1.0f);
    EXPECT_FLOAT_EQ(p.position.x, 50.0f);
    // Half of -100 * 0.5 * 0.5 is -12.5. Moving by the new velocity instead, -50 * 0.5, would give
    // -25, so this pins the order in which position and velocity are worked out.
    EXPECT_FLOAT_EQ(p.position.y, -12.5f);
    EXPECT_FLOAT_EQ(p.velocity.y, -50.0f);
    // The third argument is a turning rate per second: 3 * 0.5 = 1.5.
    EXPECT_FLOAT_EQ(p.rotation.z, 1.5f);
    EXPECT_EQ(p.trailCount, 1);
    // trailIndex is the slot that the next sample goes to, not the one last written.
    EXPECT_EQ(p.trailIndex, 1);
    for (int i = 0; i < 40; ++i)
        p.Step(0.5f, D3DXVECTOR3(0, 0, 0), w, 1.0f);  // 50 units a step, spacing 10
    // 41 samples were offered, one for each step, but the count stops at the ring's 25 slots while
    // the index keeps going round: 41 - 25 = 16.
    EXPECT_EQ(p.trailCount, 25);
    EXPECT_EQ(p.trailIndex, 41 % 25);
    // TrailSlot counts back from the newest sample, here slot 15, one before the index. That
    // sample equals the position because it is stored after the move.
    EXPECT_EQ(p.trailPositions[p.TrailSlot(0)], p.position);
}

TEST_F(ParticlePool, EmissionCarriesTheFractionBetweenSteps)
{
    ZParticleLayer* layer = Add();
    // Property 5 is the emission in particles per second: 10 a second over steps of 100 ms is
    // exactly one particle a step.
    layer->SetValue(5, ZPropertyTriple{10, 0, 0});
    layer->SetValue(7, ZPropertyTriple{100, 0, 0});
    hooks.stepMs = 100.0f;
    for (int i = 1; i <= 5; ++i)
    {
        layer->Update();
        EXPECT_EQ(layer->GetLiveCount(), i);
    }
    ZParticleLayer* slow = Add();
    slow->SetValue(5, ZPropertyTriple{10, 0, 0});
    slow->SetValue(7, ZPropertyTriple{100, 0, 0});
    // Now each step is worth 10 * 0.0166 = 0.166 of a particle. Five steps make 0.83, still none;
    // if the fraction were dropped at each step, no particle would ever appear.
    hooks.stepMs = 16.6f;
    Steps(slow, 5);
    EXPECT_EQ(slow->GetLiveCount(), 0);
    Steps(slow, 1);
    EXPECT_EQ(slow->GetLiveCount(), 0);  // 0.996 so far
    // The seventh step brings the sum to 1.162: one particle leaves and 0.162 stays for the next.
    Steps(slow, 1);
    EXPECT_EQ(slow->GetLiveCount(), 1);
    // Thirteen steps make 2.158. The twelfth stood at 1.992, so the second particle comes with the
    // last of these six.
    Steps(slow, 6);
    EXPECT_EQ(slow->GetLiveCount(), 2);
}

TEST_F(ParticlePool, AHugeEmissionFillsThePoolWithoutOverflow)
{
    ZParticleLayer* layer = Add();
    // Close to the largest float, so sums over a few steps can leave the float range, and a plain
    // conversion of the count to int would be undefined.
    layer->SetValue(5, ZPropertyTriple{3e38f, 0, 0});
    layer->SetValue(7, ZPropertyTriple{100, 0, 0});
    Steps(layer, 3);
    EXPECT_EQ(layer->GetLiveCount(), ZParticleLayer::kPoolSize);
    // A NaN fails this comparison too, so it also catches an accumulator spoilt by subtracting
    // infinity from infinity.
    EXPECT_GE(layer->GetAccumulator(), 0.0f);
}

TEST_F(ParticlePool, TrailLengthsScatterAroundTheProperty)
{
    ZParticleLayer* layer = Add();
    layer->SetValue(5, ZPropertyTriple{10000, 0, 0});
    layer->SetValue(7, ZPropertyTriple{100, 0, 0});
    layer->SetValue(13, ZPropertyTriple{10.9f, 0, 0});
    hooks.stepMs = 100.0f;
    // 10000 a second over 100 ms asks for 1000 particles in a single step. The loop below reads
    // every slot, so all of them need a length from this emission.
    layer->Update();
    // Both limits start on the wrong side of the expected range, so the values checked must come
    // from particles.
    int lo = 100, hi = 0;
    for (int i = 0; i < ZParticleLayer::kPoolSize; ++i)
    {
        lo = std::min(lo, layer->GetParticle(i).trailLength);
        hi = std::max(hi, layer->GetParticle(i).trailLength);
    }
    // Both ends have to turn up, not just stay within bounds. Around the whole part of 10.9 the
    // lengths reach three below and two above, 7 to 12.
    EXPECT_EQ(lo, 7);
    EXPECT_EQ(hi, 12);
}

TEST_F(ParticlePool, GravityUnderATurnedParentIsTurnedBack)
{
    auto* parent = new TurnedLayer(&show);
    ASSERT_TRUE(show.AddLayer(parent));
    parent->world = MatrixRotationAngles(D3DXVECTOR3(0, 0, 1.5707964f));  // roll a quarter turn
    // Index 1 is meant to be the turned layer; the next check makes sure of it, as the gravity
    // results mean nothing under another parent.
    ZParticleLayer* layer = Add(1);
    EXPECT_EQ(layer->GetParentLayer(), parent);
    layer->SetValue(6, ZPropertyTriple{0, -100, 0});
    // The result is in the parent's own space, where the particles move. Multiplying it by the
    // parent's matrix as a row vector, as below, must give the property's value again.
    const D3DXVECTOR3 g = layer->GetStepGravity();
    // Turned back by the inverse, then forward by the parent's matrix: world -y again.
    const D3DXVECTOR3 world(g.x * parent->world._11 + g.y * parent->world._21 + g.z * parent->world._31,
                            g.x * parent->world._12 + g.y * parent->world._22 + g.z * parent->world._32,
                            g.x * parent->world._13 + g.y * parent->world._23 + g.z * parent->world._33);
    EXPECT_NEAR(world.x, 0.0f, 1e-3f);
    EXPECT_NEAR(world.y, -100.0f, 1e-3f);
    // A quarter turn exchanges x and y, so in the parent's space almost the whole pull of 100 lies
    // along x.
    EXPECT_GT(std::fabs(g.x), 99.0f);
    // A parent scaled to nothing leaves the gravity as it is.
    parent->world = MatrixScalingUniform(0.0f);
    // A matrix scaled by 0 has determinant 0 and no inverse, so there is nothing to turn back
    // with.
    const D3DXVECTOR3 same = layer->GetStepGravity();
    EXPECT_EQ(same, D3DXVECTOR3(0, -100, 0));
    // Particles start on the parent's surface; none when it has no point to give.
    layer->SetValue(5, ZPropertyTriple{500, 0, 0});
    // 500 a second over 20 ms is 10 particles.
    hooks.stepMs = 20.0f;
    layer->Update();
    EXPECT_EQ(layer->GetLiveCount(), 10);
    parent->extent = false;
    layer->Update();
    // A second full emission would make 20. The limit rules out births but allows for particles
    // that end in this step.
    EXPECT_LE(layer->GetLiveCount(), 10);
}

TEST_F(ParticleTest, EveryShapeDrawsSomething)
{
    WhiteTexture white;
    ASSERT_NE(white.texture, nullptr);
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before any layer loads it.
    std::ofstream(dir / "cube.x", std::ios::binary)
        << "xof 0303txt 0032\nMesh Cube {\n 8;\n -100;-100;-100;, 100;-100;-100;, 100;100;-100;, -100;100;-100;,\n"
           " -100;-100;100;, 100;-100;100;, 100;100;100;, -100;100;100;;\n 6;\n 4;0,3,2,1;, 4;4,5,6,7;, 4;0,1,5,4;,\n"
           " 4;2,3,7,6;, 4;1,2,6,5;, 4;3,0,4,7;;\n}\n";
    const char* names[6] = {"particles_rectangles.png", "particles_circles.png", "particles_spheres.png",
                            "particles_pipes.png", "particles_blobs.png", "particles_model.png"};
    hooks.advance = true;
    hooks.stepMs = 50.0f;
    for (int shape = 0; shape < 6; ++shape)
    {
        // Each shape starts with a new layer in a reset show, so neither live particles nor a held
        // mesh carry over from the shape before.
        ZParticleLayer* layer = Add();
        layer->SetChoice(0, shape);
        layer->SetModelPathValue(Path("cube.x"));
        // The property numbers used in these tests: 0 position, 1 launch area, 3 speed, 5 emission
        // per second, 6 gravity, 8 size on each axis, 9 and 10 First and Second Colour, 13 trail
        // length.
        layer->SetValue(0, ZPropertyTriple{0, 0, 300});
        layer->SetValue(1, ZPropertyTriple{60, 60, 0});
        layer->SetValue(3, ZPropertyTriple{40, 0, 0});
        layer->SetValue(5, ZPropertyTriple{200, 0, 0});
        layer->SetValue(6, ZPropertyTriple{0, 0, 0});
        layer->SetValue(8, ZPropertyTriple{8, 8, 8});
        layer->SetValue(9, ZPropertyTriple{1, 0.5f, 0.2f});
        layer->SetValue(10, ZPropertyTriple{1, 0.5f, 0.2f});
        layer->SetValue(13, ZPropertyTriple{5, 0, 0});
        layer->SetValue(14, ZPropertyTriple{2, 0, 0});
        ZGfxFrame frame;
        bool rendered = false;
        // Four frames of 50 ms at 200 a second give about 40 particles, well over the 20 asked for
        // below.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(Draw(layer, frame, i == 3 ? names[shape] : std::string(), &rendered));
        EXPECT_TRUE(rendered) << "shape " << shape;
        EXPECT_GT(layer->GetLiveCount(), 20) << "shape " << shape;
        EXPECT_GT(CountDrawn(frame), 100) << "shape " << shape;
        ResetShow();
    }
}

TEST_F(ParticleTest, ShapeChoiceDecidesTheHeldMesh)
{
    ZParticleLayer* layer = Add();
    // Without a picture the 2D shapes draw nothing.
    ZGfxFrame frame;
    // Draw returns whether a frame was made, while this flag reports whether the layer drew
    // anything in it. It starts as true so that a Draw that left it alone would fail the next
    // check.
    bool rendered = true;
    ASSERT_TRUE(Draw(layer, frame, std::string(), &rendered));
    EXPECT_FALSE(rendered);
    {
        WhiteTexture white;
        ASSERT_TRUE(Draw(layer, frame, std::string(), &rendered));
        EXPECT_TRUE(rendered);
        ASSERT_NE(layer->GetMesh(), nullptr);
        EXPECT_EQ(layer->GetMesh()->GetType(), XMeshSprite);
        EXPECT_EQ(layer->GetStoredDescription().kind, 0);
        // 3D Model without a model file: the sprite is let go, nothing is drawn.
        layer->SetChoice(0, ZParticleLayer::kShapeModel3D);
        ASSERT_TRUE(Draw(layer, frame, std::string(), &rendered));
        EXPECT_FALSE(rendered);
        EXPECT_EQ(layer->GetMesh(), nullptr);
        // The stored kind falls back to -1 together with the mesh, so it no longer describes the
        // sprite that was let go.
        EXPECT_EQ(layer->GetStoredDescription().kind, -1);
    }
    // Size 0 in all three draws nothing.
    layer->SetChoice(0, ZParticleLayer::kShapeSpheres3D);
    layer->SetValue(8, ZPropertyTriple{0, 0, 0});
    ASSERT_TRUE(Draw(layer, frame, std::string(), &rendered));
    EXPECT_FALSE(rendered);
}

// Sprites drawn in one draw cover what one draw per sprite covers: overlapping
// particles with trails, turned and scaled, in each sprite shape.
TEST_F(ParticleTest, SpritesInOneDrawShowWhatOneDrawPerSpriteShows)
{
    WhiteTexture white;
    ZParticleLayer* layer = Add();
    layer->SetValue(0, ZPropertyTriple{0, 0, 0});  // the particles' own positions are where they are drawn
    layer->SetValue(8, ZPropertyTriple{20, 20, 20});
    layer->SetValue(17, ZPropertyTriple{0.3f, 0, 0});  // blended, so the drawing order shows
    for (int shape : {ZParticleLayer::kShapeRectangles2D, ZParticleLayer::kShapeCircles2D,
                      ZParticleLayer::kShapeSpheres3D})
    {
        layer->SetChoice(0, shape);
        ASSERT_TRUE(layer->LoadResources());
        ZGfxFrame frame;
        ASSERT_TRUE(Draw(layer, frame));  // takes the sprite mesh
        // Particles are written straight into the pool on a grid of 8 by 5. Slot 13, for example,
        // lies at x = 5 * 22 - 77 = 33, y = 25 - 50 = -25 and z = 310. Both draws have to see the
        // same particles, so this test does not switch hooks.advance on.
        for (int i = 0; i < 40; ++i)
        {
            ZParticle& p = layer->Particle(i);
            p.Clear();
            p.maximumAge = 10;
            // Step normally works out the size from the age. No step runs here, so it is set by
            // hand.
            p.size = 12.0f + static_cast<float>(i % 7) * 3.0f;
            p.rotation = D3DXVECTOR3(0.1f * static_cast<float>(i), 0.2f, 0.05f * static_cast<float>(i));
            p.position = D3DXVECTOR3(static_cast<float>(i % 8) * 22.0f - 77.0f, static_cast<float>(i / 8) * 25.0f - 50.0f,
                                     300.0f + static_cast<float>(i % 3) * 10.0f);
            p.trailLength = p.trailCount = 3;
            // Fills the whole ring although three samples are drawn, so it does not matter which
            // slots TrailSlot picks for the current trailIndex.
            for (int s = 0; s < ZParticle::kTrailSamples; ++s)
            {
                p.trailPositions[s] = p.position + D3DXVECTOR3(4.0f * static_cast<float>(s + 1), -3.0f, 2.0f);
                p.trailRotations[s] = p.rotation * 0.5f;
            }
        }
        ZGfxFrame one, each;
        ParticleLayerBatching batched(true);
        ASSERT_TRUE(Draw(layer, one));
        {
            // The inner scope turns batching off for the second draw alone; its end turns it on
            // again for the next shape.
            ParticleLayerBatching single(false);
            ASSERT_TRUE(Draw(layer, each));
        }
        ASSERT_EQ(one.pixels.size(), each.pixels.size());
        int drawn = 0, differing = 0, largest = 0;
        for (int y = 0; y < one.height; ++y)
            for (int x = 0; x < one.width; ++x)
            {
                drawn += IsBackground(each, x, y) ? 0 : 1;
                int d = 0;
                // Compares the three colour bytes and leaves alpha out. A difference of one level
                // passes as rounding.
                for (int c = 0; c < 3; ++c)
                    d = std::max(d, std::abs(At(one, x, y, c) - At(each, x, y, c)));
                differing += d > 1 ? 1 : 0;
                largest = std::max(largest, d);
            }
        // This floor keeps two blank frames from passing as equal. It also scales the limit below:
        // 2001 drawn pixels allow 2001 / 500 = 4 to differ.
        EXPECT_GT(drawn, 2000) << "shape " << shape;
        // Placing the corners here rounds differently from the device: at most a
        // few edge pixels may fall the other way.
        EXPECT_LE(differing, drawn / 500) << "shape " << shape << ", largest difference " << largest;
    }
}

TEST_F(ParticleTest, EvenSlotsSpinTheOtherWay)
{
    WhiteTexture white;
    ZParticleLayer* layer = Add();
    layer->SetValue(0, ZPropertyTriple{0, 0, 300});
    layer->SetValue(8, ZPropertyTriple{30, 30, 30});
    ASSERT_TRUE(layer->LoadResources());
    ZGfxFrame frame;
    ASSERT_TRUE(Draw(layer, frame));  // holds the sprite mesh
    for (int i = 0; i < 2; ++i)
    {
        ZParticle& p = layer->Particle(i);
        p.Clear();
        p.maximumAge = 10;
        p.size = 30;
        p.rotation = D3DXVECTOR3(0, 0, 0.5f);
        p.position = D3DXVECTOR3(i == 0 ? -40.0f : 40.0f, 0, 0);
    }
    // ParticleWorld is called directly below, outside Draw, so the camera is set here.
    SetCamera();
    // Slot 1 is drawn with roll +0.5; slot 0 is turned by -0.5.
    const D3DXVECTOR3 noBase(0, 0, 0);
    const ZParticle& odd = layer->GetParticle(1);
    const D3DXMATRIX expected = BuildParticleMatrix(D3DXVECTOR3(0, 0, 0.5f), D3DXVECTOR3(40, 0, 300),
                                                    D3DXVECTOR3(30, 30, 30));
    // The matrices are compared exactly, without a tolerance. The position is the particle's (40,
    // 0, 0) plus the layer's (0, 0, 300).
    EXPECT_EQ(layer->ParticleWorld(1, odd.position, odd.rotation, odd, noBase, 1.0f), expected);
    const ZParticle& even = layer->GetParticle(0);
    const D3DXMATRIX negated = BuildParticleMatrix(D3DXVECTOR3(0, 0, -0.5f), D3DXVECTOR3(-40, 0, 300),
                                                   D3DXVECTOR3(30, 30, 30));
    // The stored roll is the same 0.5 as in slot 1; the sign comes from the slot number alone.
    EXPECT_EQ(layer->ParticleWorld(0, even.position, even.rotation, even, noBase, 1.0f), negated);
}

// A particle layer with every default names the picture the program ships, in
// the case the layers write it, and draws soft round sprites with it.
TEST_F(ParticleTest, DefaultLayerDrawsTheShippedSprite)
{
    // Has to come before the layer, whose constructor already writes the default path from the
    // program's folder.
    ProgramFolderIsTheBuild program;
    auto* layer = new ZParticleLayer(&show, ZString(), -1, u"DEFAULT");
    ASSERT_TRUE(show.AddLayer(layer));
    ZString path = layer->GetTexturePath(0);
    path.MakeLower();
    const std::string tail = "\\media\\textures\\particle1.bmp";
    // Stops the test on a path that is too short; the unsigned subtraction below would otherwise
    // wrap and make substr throw.
    ASSERT_GT(path.ToUtf8().size(), tail.size());
    EXPECT_EQ(path.ToUtf8().substr(path.ToUtf8().size() - tail.size()), tail);
    ASSERT_TRUE(layer->LoadResources());
    // The streamed part is evaluated on failure only, so front() is not reached while the list is
    // empty.
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    ASSERT_NE(layer->GetLoadedTexture(0), nullptr);
    const ZTextureStage stage = layer->GetTextureStage(0);
    EXPECT_EQ(stage.resolution[0], 64.0f);
    EXPECT_EQ(stage.resolution[1], 64.0f);

    // Three seconds of emission at the defaults, then one frame.
    hooks.advance = true;
    hooks.stepMs = 100.0f;
    ZGfxFrame frame;
    bool rendered = false;
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(Draw(layer, frame, i == 29 ? "particles_default.png" : std::string(), &rendered));
    EXPECT_TRUE(rendered);
    EXPECT_GT(layer->GetLiveCount(), 200);
    const int drawn = CountDrawn(frame);
    EXPECT_GT(drawn, 150);
    // Soft sprites: besides bright middles there are pixels only a little above the background.
    int faint = 0, bright = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            // Takes the brighter of green and red, bytes 1 and 2 of a pixel, and leaves blue out.
            // Levels from 40 to 79 count as neither faint nor bright.
            const int level = std::max(At(frame, x, y, 1), At(frame, x, y, 2));
            faint += level > 0 && level < 40 ? 1 : 0;
            bright += level >= 80 ? 1 : 0;
        }
    EXPECT_GT(faint, 10);
    EXPECT_GT(bright, 5);
}

// Each particle takes a colour between First and Second Colour; both ends show,
// drawn one sprite at a time and all sprites in one draw alike.
TEST_F(ParticleTest, FirstAndSecondColourBothShow)
{
    WhiteTexture white;
    for (bool batched : {true, false})
    {
        ParticleLayerBatching batching(batched);
        ZParticleLayer* layer = Add();
        layer->SetValue(0, ZPropertyTriple{0, 0, 300});
        layer->SetValue(1, ZPropertyTriple{90, 90, 0});     // launch area
        layer->SetValue(3, ZPropertyTriple{1, 0, 0});       // hardly moving
        layer->SetValue(5, ZPropertyTriple{400, 0, 0});
        layer->SetValue(6, ZPropertyTriple{0, 0, 0});
        layer->SetValue(7, ZPropertyTriple{100, 0, 0});
        layer->SetValue(8, ZPropertyTriple{6, 6, 6});
        layer->SetValue(9, ZPropertyTriple{1, 0.5f, 0});    // orange
        layer->SetValue(10, ZPropertyTriple{0, 0.3f, 1});   // blue
        layer->SetValue(16, ZPropertyTriple{0, 0, 0});
        hooks.advance = true;
        hooks.stepMs = 100.0f;
        ZGfxFrame frame;
        // Three frames of 100 ms at 400 a second give about 120 particles, enough for both ends of
        // the colour range to turn up.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(Draw(layer, frame, i == 2 && batched ? "particles_two_colours.png" : std::string()));
        int orange = 0, blue = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const int b = At(frame, x, y, 0), r = At(frame, x, y, 2);
                // The limits leave out the middle of the range. An even mix of the two colours,
                // (0.5, 0.4, 0.5), has red and blue both near 127 and counts as neither orange nor
                // blue.
                orange += r > 120 && b < 0x40 ? 1 : 0;
                blue += b > 120 && r < 40 ? 1 : 0;
            }
        EXPECT_GT(orange, 30) << (batched ? "batched" : "one draw each");
        EXPECT_GT(blue, 30) << (batched ? "batched" : "one draw each");
        ResetShow();
    }
}
