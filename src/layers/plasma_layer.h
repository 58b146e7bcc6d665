#pragma once
// The plasma layer (kind 2): a procedural picture computed every frame; alone it
// covers the view behind everything, attached it paints its parent.
#include "engine/texture_stage.h"
#include "show/layer.h"

#include <memory>

class IDirect3DTexture9;

class ZPlasmaLayer : public ZLayer
{
public:
    enum : int
    {
        kBlobs = 0, kLines = 1, kLineSegments = 2, kCircles = 3, kTriangles = 4, kRectangles = 5,
        kTunnel = 6, kSpiral = 7, kRays = 8, kCopperList = 9, kFractalCloud = 10, kWhiteNoise = 11,
    };
    static constexpr int kMaxSize = 128;

    // parentIndex -1 gives no parent; a preset other than "" and "DEFAULT" is read.
    ZPlasmaLayer(ZShow* show, int parentIndex, const ZString& preset);
    ~ZPlasmaLayer() override;
    int GetType() const override { return kLayerPlasma; }
    double GetDrawDepth() const override { return 3002.0; }
    ZString GetDisplayName() const override;
    bool LoadResources() override;
    void ReleaseResources() override;
    bool Render() override;
    void UpdateLayerMenu() override;
    void InitPropertyPanel(zplat::WindowHandle panel) override;
    bool IsPropertyEnabled(int property) const override;
    void ResetToDefaults() override;
    void ResetToDefaultsAsChild() override;
    int GetParentPropertyIndex() const override { return 8; }
    // Never picked when attached; otherwise it covers the view at 2000.
    float GetHitDistance(const float*) const override { return GetParentNumber() > 0 ? -1.0f : 2000.0f; }

    // The dynamic texture (null before it is made) and its stage with UV bounds 0..1.
    IDirect3DTexture9* GetTexture() const override { return m_texture; }
    ZTextureStage GetTextureStage() const;

    bool CreateTexture();
    // Pixel (x, y) of the buffer as blue, green, red; out-of-range coordinates are reported.
    void SetPixel(int x, int y, float r, float g, float b);
    bool UploadTexture();
    // The effect plane for a plane width `scale`; false without a positive show size.
    bool ComputeFrame(float scale);
    // Advances the phase counter by one frame step (wrapping into 0..9999).
    void AdvancePhase(float stepMs);
    // Fills the buffer with the current effect at phase counter / 10000 (after seeding).
    void FillBuffer();

    int GetPhaseCounter() const { return m_phase; }
    void SetPhaseCounter(int counter) { m_phase = counter; }
    int GetSize() const { return m_size; }
    // The size the Quality setting asks for: 32, 64 or 128.
    static int SizeForQuality(int quality);
    // Sets the working size directly (tests fill the buffer without a device).
    void SetSize(int size) { m_size = size > 0 && size <= kMaxSize ? size : m_size; }
    const unsigned char* GetPixels() const { return m_pixels.get(); }

private:
    struct Colours
    {
        float first[3];
        float second[3];
    };
    void FillShapes(int effect, float phase, const Colours& c);
    void FillRound(int effect, float phase, const Colours& c);
    void FillCopperList(float phase, const Colours& c);
    void FillFractalCloud(float phase, const Colours& c);
    void FillWhiteNoise(const Colours& c);
    void SetBlend(int x, int y, float f, const Colours& c);

    std::unique_ptr<unsigned char[]> m_pixels;   // 128 x 128 x 4 bytes
    int m_phase = 0;
    int m_size = -1;
    float m_left = 0.0f, m_right = 0.0f, m_bottom = 0.0f, m_top = 0.0f;
    float m_scale = 0.0f;
    float m_height = 0.0f;
    float m_offsetX = 0.0f, m_offsetY = 0.0f;
    IDirect3DTexture9* m_texture = nullptr;
};

// a to the integer power b by repeated squaring; for a negative b, 1 / the result
// in integer division.
int IntPower(int a, int b);
