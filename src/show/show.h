#pragma once
// ZShow: the open document. At most 64 layers (the first always a camera), the
// length and size, the background colour, title, info and next-show link, the
// path, the modified and loading flags and the undo ring.
#include "foundation/zstring.h"
#include "show/undo_ring.h"

#include <cstdint>
#include <vector>

class ZLayer;

constexpr int kMaxLayers = 64;
constexpr int kShowFileVersion = 4;
constexpr int kMinShowLength = 1000;
constexpr int kMaxShowLength = 300000;

// The nine values a point light hands to the shadow and beam passes.
struct ZShadowLightData
{
    float position[3] = {0, 0, 0};
    float colour[3] = {0, 0, 0};   // light colour x intensity
    float beamLength = 0;
    float shadowIntensity = 0;     // clamped to 0..1
    uint32_t shadowColour = 0;     // ARGB of the shadow quad
};

// One entry of the back-to-front render list: a layer, or a pass marker (null).
struct ZRenderEntry
{
    double depth;
    ZLayer* layer;
};

class ZShow
{
public:
    ZShow();
    ~ZShow();
    ZShow(const ZShow&) = delete;
    ZShow& operator=(const ZShow&) = delete;

    // Header and list.
    void ResetHeader();
    void DeleteAllLayers();
    int GetLayerCount() const { return m_layerCount; }
    ZLayer* GetLayer(int i) const;
    int IndexOfLayer(const ZLayer* layer) const;
    void GetBackgroundColour(float rgb[3]) const;
    void SetBackgroundColour(float r, float g, float b);
    ZString GetPath() const { return m_path; }
    void SetPath(const ZString& path) { m_path = path; }
    ZString GetTitle() const { return m_title; }
    ZString GetInfo() const { return m_info; }
    ZString GetNextShow() const { return m_nextShow; }
    void SetTitle(const ZString& t) { m_title = t; }
    void SetInfo(const ZString& t) { m_info = t; }
    void SetNextShow(const ZString& t) { m_nextShow = t; }
    int GetLength() const { return m_length; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    float GetPixelAspectRatio() const { return m_pixelAspect; }
    void SetPixelAspectRatio(float par) { m_pixelAspect = par; }
    bool IsModified() const { return m_modified != 0; }
    void SetModifiedFlag(bool on) { m_modified = on ? 1 : 0; }
    bool IsLoading() const { return m_loading != 0; }
    void SetLoading(bool on) { m_loading = on ? 1 : 0; }
    int GetRenderPass() const { return m_renderPass; }
    const ZShadowLightData& GetShadowLight() const { return m_shadowLight; }
    ZUndoRing& GetUndoRing() { return m_undo; }

    bool AddLayer(ZLayer* layer);
    bool RemoveLayer(int position);
    void SortLayers();
    void SaveParentLinks();
    void RestoreParentLinks();
    int FindLastTextLayer() const;
    void ShowAllLayers();
    int PickLayer(const float ray[6]) const;
    void ReplaceMissingFont(const ZString& fontName);
    void MarkModified();
    bool NewShowContents(const ZString& text, const ZString& mediaPath);
    bool ValidateShow();

    // Time.
    int GetShowTime() const;
    void SetShowTime(int t);
    void SetShowLength(int length, bool rescaleKeys, bool cutKeys);
    bool InsertOrDeleteTime(int time, int span);

    // Resources and playback.
    void SetShowSize(int width, int height);
    void ReleaseAllResources();
    void ResetForPlayback();
    // Steps every content pool to its next item; layers whose pool item changed reload texture 1.
    void AdvancePools();

    // Frame.
    bool PrepareFrame();
    bool RenderShow();
    std::vector<ZRenderEntry> BuildRenderOrder() const;
    void RenderShadowPass();
    void RenderBeamPass();
    void GetAmbientColour(float rgb[3]) const;
    void TriggerLayersFromMidi(const int noteOnTimes[128], const float controllers[3],
                               uint32_t clockMs);

    // Files and undo.
    // `durable` off for scratch copies (undo snapshots): not forced to the disk.
    bool WriteShow(const ZString& path, bool withMedia, bool durable = true);
    bool ReadShow(const ZString& path, bool keepPath);
    void ResetUndo();
    void SaveUndoSnapshot();
    bool Undo();
    bool Redo();
    // Swaps the whole document with another show (used to take a snapshot read aside).
    void SwapContents(ZShow& other);

private:
    bool ReadShowInto(const ZString& path, bool keepPath, const ZString& keptPath);
    void DeleteLayerAt(int position);
    void ChangeLength(int length, bool rescaleKeys, bool cutKeys);
    void MarkChangedWithSnapshot();
    void UpdateUndoCommands();
    bool StepUndo(bool back);

    int32_t m_layerCount = 0;
    ZLayer* m_layers[kMaxLayers] = {};
    int32_t m_length = 3000;
    int32_t m_width = 500;
    int32_t m_height = 375;
    float m_pixelAspect = 1.0f;
    float m_background[3] = {-1, -1, -1};
    ZString m_title;
    ZString m_info;
    ZString m_nextShow;
    ZString m_path;
    uint8_t m_modified = 0;
    uint8_t m_loading = 0;
    int32_t m_renderPass = 0;
    ZLayer* m_snapshotLayers[kMaxLayers] = {};
    ZLayer* m_snapshotParents[kMaxLayers] = {};
    ZShadowLightData m_shadowLight;
    ZUndoRing m_undo;
};
