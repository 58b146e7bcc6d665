// Building one outline of about 100 edges in each of the 28 extrusion styles, at
// Normal and High quality: microseconds per build.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "foundation/matrix_helpers.h"
#include "geometry/extrusion_style.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_outline.h"
#include "geometry/quality_setting.h"
#include "platform/d3dx/d3dx_mesh.h"

namespace
{
// A ring-shaped letter: an outer contour of 64 edges around a hole of 36 (100 edges).
void FillOutline(ZMeshOutline& o)
{
    // Adds one closed contour of n edges. The sign of the angle makes the hole run the opposite
    // way round from the outer contour.
    auto loop = [&o](int n, float radius, bool hole) {
        std::vector<D3DXVECTOR2> p;
        for (int i = 0; i < n; ++i)
        {
            const float a = (hole ? 1.0f : -1.0f) * float(i) * 6.2831853f / float(n);
            // Five waves of 8 percent: the outer radius runs from 92 to 108 and the hole's from
            // 41.4 to 48.6 before both are squashed by 0.8 in y, so the contours never touch.
            const float wobble = 1.0f + 0.08f * std::sin(5.0f * a);
            p.push_back(D3DXVECTOR2(radius * wobble * std::cos(a), 0.8f * radius * wobble * std::sin(a)));
        }
        for (int i = 0; i < n; ++i)
            o.AddEdge(p[i], p[(i + 1) % n]);
    };
    loop(64, 100.0f, false);
    loop(36, 45.0f, true);
}

void BuildStyle(benchmark::State& state)
{
    const int style = static_cast<int>(state.range(0));
    const int quality = static_cast<int>(state.range(1));
    ZMeshOutline::AllocateBuffers();
    ZMeshCreator::AllocateBuffers();
    SetGeometryQualitySetting(quality);
    const D3DXVECTOR3 bevel(3.0f, 3.0f, 0.0f);
    // A range test, so it relies on the pixel styles having consecutive values in the enumeration.
    const bool pixel = style >= StylePixels && style <= StyleFloatingSpheres;
    const bool plainInset = style == StyleFlat || style == StyleSolid || style == StyleInverted;
    const bool sphered = style == StyleSphered || style == StyleInsideSphered || style == StyleOutlineSphered;
    const bool decorated = style == StyleSpikes || style == StyleHairy || style == StyleSequinned || style == StyleDiamonds;
    // Sphered styles get 50 at both qualities, the decorated ones 0 at both, and the rest 50 only
    // at High: StyleFlat gets 0 at quality 1 and 50 at quality 2.
    const float maxEdge = sphered || (quality == 2 && !decorated) ? 50.0f : 0.0f;
    int triangles = 0;
    for (auto _ : state)
    {
        // A fresh outline for each pass, so filling and preparing it count towards the time.
        ZMeshOutline* o = new ZMeshOutline;
        FillOutline(*o);
        o->PrepareOutline(plainInset || pixel ? 0.0f : bevel.x);
        if (style == StyleInverted)
            o->MakeInvertedFrame(bevel.x);
        ID3DXMesh* mesh = nullptr;
        if (pixel)
        {
            // Pixel styles take two steps: a front face is built from the outline, then the pixel
            // mesh is made from that face and the outline's box.
            ID3DXMesh* face = o->BuildExtrudedMesh(nullptr, StyleFrontFace, MatrixIdentity(), D3DXVECTOR3(0, 0, 0), 0, 0,
                                                   false, 0, 0, 0x00FFFFFF, 0);
            // The box is copied out here because the outline is deleted on the next line.
            const ZBox box = o->GetBox();
            delete o;
            // Cleared so that the shared delete at the end of the pass does nothing for pixel
            // styles.
            o = nullptr;
            ZPixelStyleParameters key;
            key.style = style;
            key.quality = quality;
            mesh = ZMeshOutline::BuildPixelStyleMesh(nullptr, face, box, key, MatrixIdentity());
            if (face)
                face->Release();
        }
        else
            mesh = o->BuildExtrudedMesh(nullptr, style, MatrixIdentity(), bevel, 0.0f, maxEdge, false, 2.0f, 5.0f,
                                        0x00FFFFFF, 3.0f);
        triangles = mesh ? static_cast<int>(mesh->GetNumFaces()) : 0;
        if (mesh)
            mesh->Release();
        delete o;
    }
    state.counters["triangles"] = triangles;
    state.SetLabel(quality == 1 ? "Normal" : "High");
}
}  // namespace

// 28 styles at two qualities give 56 runs.
BENCHMARK(BuildStyle)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 27, 1), {1, 2}})
    ->ArgNames({"style", "quality"})
    ->Unit(benchmark::kMicrosecond);
