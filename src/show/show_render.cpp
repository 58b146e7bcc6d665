// Frame preparation, the back-to-front render order with the shadow and beam
// passes, and the MIDI-driven VJ playback.
#include "show/layer.h"
#include "show/layer_factory.h"
#include "show/show.h"
#include "show/show_device.h"
#include "show/show_hooks.h"

#include <chrono>
#include <thread>

namespace {
// The list is sorted by falling depth, so these values place the shadow pass after layers deeper
// than -1000 and the beam pass right behind it. They are copied unchanged, which lets RenderShow
// compare them exactly.
constexpr double kShadowMarker = -1000.0;
constexpr double kBeamMarker = -1001.0;

uint32_t ColourByte(float c)
{
    const float v = c * 255.0f;
    // Written as a negated test so that NaN also gives 0; converting it to an integer would be
    // undefined.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<uint32_t>(v);
}

// Choice 0 splits the lights in two: zero marks the ambient light that GetAmbientColour looks for,
// any other value a light that can throw shadows and beams.
bool IsPointLight(const ZLayer* l)
{
    return l != nullptr && l->GetType() == kLayerLight && l->GetChoice(0) != 0;
}
}

// The first ambient light in layer order decides and later ones are ignored; without one the
// colour is black.
void ZShow::GetAmbientColour(float rgb[3]) const
{
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    for (int i = 0; i < m_layerCount; ++i)
    {
        const ZLayer* l = m_layers[i];
        if (l != nullptr && l->GetType() == kLayerLight && l->GetChoice(0) == 0)
        {
            const ZPropertyTriple c = l->GetValue(0);
            rgb[0] = c.x;
            rgb[1] = c.y;
            rgb[2] = c.z;
            return;
        }
    }
}

bool ZShow::PrepareFrame()
{
    ZShowDevice* device = GetShowDevice();
    if (device == nullptr)
        return true;
    // This also zeroes the ambient state, so it has to come before SetAmbientColour.
    device->SwitchOffAllLights();
    const bool matte = device->IsAlphaMattePass();
    // The matte pass clears to black. Otherwise a negative red component in the background means
    // that the ambient colour is used instead.
    float clear[3];
    if (matte)
        clear[0] = clear[1] = clear[2] = 0.0f;
    else if (m_background[0] < 0.0f)
        GetAmbientColour(clear);
    else
        GetBackgroundColour(clear);
    // Packs the channels as ARGB: 1, 0.5, 0 becomes 0xFFFF7F00, since 127.5 is cut to 127.
    device->ClearTargetAndDepth(0xFF000000u | (ColourByte(clear[0]) << 16) |
                                (ColourByte(clear[1]) << 8) | ColourByte(clear[2]));
    if (matte)
    {
        // The matte is drawn under full white ambient light with the setup of layer 0 alone, so
        // the other layers' scene setup does not affect it.
        device->SetAmbientColour(1.0f, 1.0f, 1.0f);
        if (m_layerCount > 0 && m_layers[0] != nullptr)
            m_layers[0]->ApplySceneSetup();
    }
    else
    {
        float ambient[3];
        GetAmbientColour(ambient);
        device->SetAmbientColour(ambient[0], ambient[1], ambient[2]);
        for (int i = 0; i < m_layerCount; ++i)
            if (m_layers[i] != nullptr && m_layers[i]->IsVisible())
                m_layers[i]->ApplySceneSetup();
    }
    ZShowAppHooks& app = ShowAppHooks();
    // While the animation stands still the device keeps its last time. The editor runs effects on
    // the system clock; otherwise they follow the show's own position.
    if (app.ShouldAdvanceAnimation())
    {
        if (app.IsEditable())
            device->SetTime(app.GetMillisecondClock());
        else
            device->SetTime(static_cast<uint32_t>(GetShowTime()));
    }
    return true;
}

std::vector<ZRenderEntry> ZShow::BuildRenderOrder() const
{
    std::vector<ZRenderEntry> entries;
    entries.reserve(kMaxLayers + 2);
    entries.push_back({kShadowMarker, nullptr});
    entries.push_back({kBeamMarker, nullptr});
    for (int i = 0; i < m_layerCount; ++i)
    {
        ZLayer* l = m_layers[i];
        if (l == nullptr || !l->IsVisible())
            continue;
        const int kind = l->GetType();
        // This is a range test on the layer kinds, so a new drawable kind must lie between these
        // two to be rendered.
        if (kind < kLayerPlasma || kind > kLayerSketch)
            continue;
        entries.push_back({l->GetDrawDepth(), l});
    }
    // Neighbours swap only on a strictly greater depth, so equal depths keep layer order and the
    // later layer is drawn on top. Layers at 5 and 20 give 20, 5, -1000, -1001. A NaN depth
    // compares false and stays put, and the loop still ends.
    bool swapped = true;
    while (swapped)
    {
        swapped = false;
        for (size_t i = 1; i < entries.size(); ++i)
        {
            if (entries[i].depth > entries[i - 1].depth)
            {
                std::swap(entries[i], entries[i - 1]);
                swapped = true;
            }
        }
    }
    return entries;
}

bool ZShow::RenderShow()
{
    ZShowDevice* device = GetShowDevice();
    const int sleepMs = ShowAppHooks().GetRenderSleepMs();
    const std::vector<ZRenderEntry> order = BuildRenderOrder();
    // Where the last layer drawn paints an opaque frame, what is drawn before it
    // is clipped to the frame's hole: under the frame it would never be seen.
    float hole[4] = {};
    // A pass marker at the end of the order means no clipping, so a layer qualifies only at a
    // depth of -1001 or below. Both passes are then clipped as well.
    const ZLayer* framing = !order.empty() && order.back().layer != nullptr &&
                                    order.back().layer->GetOpaqueFrameHole(hole)
                                ? order.back().layer
                                : nullptr;
    if (device != nullptr && framing != nullptr)
        device->ClipDrawsTo(hole);
    for (const ZRenderEntry& e : order)
    {
        // The clip is lifted just before the framing layer draws, or its own frame outside the
        // hole would be cut away. Being the last entry, it also leaves no clip behind for the next
        // frame.
        if (device != nullptr && framing != nullptr && e.layer == framing)
            device->ClipDrawsTo(nullptr);
        if (e.layer == nullptr && e.depth == kShadowMarker)
        {
            // The pass number is set before drawing starts because the passes call the same Render
            // on text layers as the main drawing does.
            m_renderPass = 1;
            if (device != nullptr)
                device->MarkRenderEntry(e.depth, nullptr, 1);
            RenderShadowPass();
        }
        else if (e.layer == nullptr && e.depth == kBeamMarker)
        {
            m_renderPass = 2;
            if (device != nullptr)
                device->MarkRenderEntry(e.depth, nullptr, 2);
            RenderBeamPass();
        }
        else if (e.layer != nullptr)
        {
            m_renderPass = 0;
            if (device != nullptr)
                device->MarkRenderEntry(e.depth, e.layer, 0);
            // Resources are loaded here and not in the two passes; text layers deeper than -1000
            // have already been through this branch when the passes draw them.
            e.layer->LoadResources();
            e.layer->Render();
        }
        if (sleepMs >= 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    }
    // Leaves the normal pass number in place for a Render call made outside this loop.
    m_renderPass = 0;
    return true;
}

void ZShow::RenderShadowPass()
{
    ZShowDevice* device = GetShowDevice();
    ZLayerFactory* factory = GetLayerFactory();
    if (factory == nullptr)
        return;
    for (int i = 0; i < m_layerCount; ++i)
    {
        ZLayer* light = m_layers[i];
        if (!IsPointLight(light) || !light->IsVisible())
            continue;
        // m_shadowLight is shared by both passes and refilled per light, so it describes the
        // current light while the text layers render.
        if (!factory->GetShadowLightData(light, m_shadowLight))
            continue;
        if (m_shadowLight.shadowIntensity > 0.0f)
        {
            // Cleared for every shadow-casting light, so that the marks of one light do not carry
            // over into the shadow of the next.
            if (device != nullptr)
                device->ClearStencil();
            for (int k = 0; k < m_layerCount; ++k)
                if (m_layers[k] != nullptr && m_layers[k]->IsVisible() &&
                    m_layers[k]->GetType() == kLayerText)
                    m_layers[k]->Render();
            // The quad comes after all text layers of this light, once their shadows are in the
            // stencil.
            if (device != nullptr)
                device->DrawShadowQuad(m_shadowLight.shadowColour);
        }
    }
}

void ZShow::RenderBeamPass()
{
    ZLayerFactory* factory = GetLayerFactory();
    if (factory == nullptr)
        return;
    for (int i = 0; i < m_layerCount; ++i)
    {
        ZLayer* light = m_layers[i];
        if (!IsPointLight(light) || !light->IsVisible())
            continue;
        if (!factory->GetShadowLightData(light, m_shadowLight))
            continue;
        // Beams need neither stencil nor quad. Two such lights and three visible text layers make
        // six Render calls.
        if (m_shadowLight.beamLength > 0.0f)
            for (int k = 0; k < m_layerCount; ++k)
                if (m_layers[k] != nullptr && m_layers[k]->IsVisible() &&
                    m_layers[k]->GetType() == kLayerText)
                    m_layers[k]->Render();
    }
}

void ZShow::TriggerLayersFromMidi(const int noteOnTimes[128], const float controllers[3],
                                  uint32_t clockMs)
{
    // At least 1, because the length is the divisor of the modulo below.
    const int length = m_length > 0 ? m_length : 1;
    // The first three layers are not played by notes but loop with the clock: at 12500 with a
    // length of 5000 they stand at 2500.
    for (int i = 0; i < 3 && i < m_layerCount; ++i)
        if (m_layers[i] != nullptr)
            m_layers[i]->EvaluateAtTime(static_cast<int>(clockMs % static_cast<uint32_t>(length)));
    if (m_layerCount <= 3)
        return;
    ZLayer* current = ShowAppHooks().GetCurrentLayer();
    for (int n = 60; n <= 127; ++n)
    {
        // Note 60 plays layer 3, note 61 layer 4 and so on, until the layers run out.
        const int position = n - 57;
        if (position >= m_layerCount)
            break;
        ZLayer* l = m_layers[position];
        if (l == nullptr)
            continue;
        int note = n;
        if (noteOnTimes[n] < 0)
        {
            note = -1;
            // A silent note can be replaced by the same note in a higher octave, provided that one
            // has no layer of its own. With 10 layers, note 72 would be position 15, so it plays
            // layer 3; with 20 layers it belongs to layer 15 and note 84 is tried next.
            for (int m = n + 12; m <= 127; m += 12)
            {
                if (noteOnTimes[m] >= 0 && m - 57 >= m_layerCount)
                {
                    note = m;
                    break;
                }
            }
        }
        if (note < 0)
        {
            l->EvaluateAtTime(0);
            l->SetVisible(false);
            continue;
        }
        l->SetVisible(true);
        // Computed in 64 bits because the clock uses the full unsigned range. The result is held
        // within 0 and the length, so a long-held note stays at the end instead of looping.
        long long t = static_cast<long long>(clockMs) - noteOnTimes[note];
        if (t > length)
            t = length;
        if (t < 0)
            t = 0;
        l->EvaluateAtTime(static_cast<int>(t));
        if (l == current)
        {
            // Controllers act on the current layer after its evaluation, so they have the last
            // word. A value of exactly 0 leaves the property as evaluated.
            if (controllers[0] != 0.0f)
                l->SetSelectedFromController(0, controllers[0]);
            if (controllers[1] != 0.0f)
                l->SetSelectedFromController(1, controllers[1]);
            if (controllers[2] != 0.0f)
                l->SetSelectedFromController(2, controllers[2]);
        }
    }
}
