#pragma once
// The scroller layer (kind 9): one line of 3D text moving through a window.
#include "geometry/glyph_key.h"
#include "layers/text_engine.h"
#include "show/layer.h"

class ZScrollerLayer : public ZLayer
{
public:
    enum : int { kPlacement2D = 0, kBackground3D = 1, kInSpace3D = 2, kForeground3D = 3 };

    ZScrollerLayer(ZShow* show, const ZString& text, float r, float g, float b, const ZString& font,
                   int characterSet);
    int GetType() const override { return kLayerScroller; }
    double GetDrawDepth() const override;
    ZString GetDisplayName() const override;
    bool LoadResources() override;
    void ReleaseResources() override;
    bool Render() override;
    void UpdateLayerMenu() override;
    void InitPropertyPanel(zplat::WindowHandle panel) override;
    bool IsPropertyEnabled(int) const override { return true; }
    void ResetToDefaults() override;
    void OnPlaybackRestart() override;

    ZString GetDisplayText() const;
    bool RebuildText(const ZString& text);
    ZGlyphKey BuildGlyphKey() const;
    uint32_t GetColourWord() const;
    void DrawWidthFrame();
    // Moves the text by one frame step and wraps it through the window.
    void Scroll(float stepMs);

    float GetScrollOffset() const { return m_scrollOffset; }
    void SetScrollOffset(float offset) { m_scrollOffset = offset; }
    const ZText& GetTextEngine() const { return m_characters; }

private:
    // Rebuilds when the text or the key differs from the last attempt; a build
    // that failed is not retried (nor reported again) for the same text and key.
    void EnsureCharacters(const ZString& text);
    void DrawCharacters(const ZString& text);

    ZText m_characters;
    float m_scrollOffset = 0.0f;
    ZString m_builtText;
    ZGlyphKey m_builtKey;
    bool m_built = false;
};
