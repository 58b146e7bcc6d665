#pragma once
// The scroller layer (kind 9): one line of 3D text moving through a window.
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
    void UpdateLayerMenu() override;
    bool IsPropertyEnabled(int) const override { return true; }
    void ResetToDefaults() override;
    void OnPlaybackRestart() override;

    float GetScrollOffset() const { return m_scrollOffset; }

private:
    float m_scrollOffset = 0.0f;
};
