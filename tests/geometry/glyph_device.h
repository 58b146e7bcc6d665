/*
 * Sets up, once per suite, what a character mesh needs before it can be built: the static buffers
 * of the outline and mesh builders, a filled and registered font list, and a 64 by 64 windowed
 * device. These live in static members that derived fixtures share, and teardown sets them back to
 * null so that the next suite starts afresh. A device that could not be made shows up as a null
 * pointer, which is checked before each test. The helpers build a trial glyph and check a finished
 * mesh by reading its locked buffers.
 */
#pragma once
// A headless device, the installed fonts and the builders' buffers for the
// character-mesh tests.
#include "foundation/font_list.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_outline.h"
#include "platform/d3dx/d3dx_mesh.h"
#include "platform/gfx/d3d_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

class GlyphDeviceTest : public ::testing::Test
{
protected:
    // Returning early without a Direct3D object leaves s_device null. The failure is then reported
    // by SetUp and not here.
    static void SetUpTestSuite()
    {
        ZMeshOutline::AllocateBuffers();
        ZMeshCreator::AllocateBuffers();
        s_fonts = new ZFontList;
        s_fonts->Fill();
        SetFontList(s_fonts);
        InstallFontExtentMeasurer();
        s_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (s_d3d == nullptr)
            return;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        s_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &s_device);
    }
    static void TearDownTestSuite()
    {
        // The device goes before the object that created it. The font list is unregistered before
        // it is deleted, so the registered pointer never refers to freed memory.
        if (s_device != nullptr)
            s_device->Release();
        if (s_d3d != nullptr)
            s_d3d->Release();
        s_device = nullptr;
        s_d3d = nullptr;
        SetFontList(nullptr);
        delete s_fonts;
        s_fonts = nullptr;
    }
    // A fatal failure in SetUp makes the framework skip the test body, so tests may use s_device
    // without checking it.
    void SetUp() override { ASSERT_NE(s_device, nullptr); }

    // Whether the mesh creator hands out device meshes yet (a flat "l").
    static bool CreatorMakesMeshes()
    {
        ZGlyphKey key;
        key.fontName = u"DejaVu Sans";
        key.character = u'l';
        ZBox box{};
        ID3DXMesh* mesh = BuildGlyphMesh(s_device, key, box);
        if (mesh == nullptr)
            return false;
        mesh->Release();
        return true;
    }

    // Faces and vertices present, indices in range, every position and normal finite.
    static ::testing::AssertionResult IsValidMesh(ID3DXMesh* mesh)
    {
        if (mesh == nullptr)
            return ::testing::AssertionFailure() << "no mesh";
        const DWORD faces = mesh->GetNumFaces(), vertices = mesh->GetNumVertices();
        const DWORD stride = mesh->GetNumBytesPerVertex();
        // Refused before the buffers are locked, because the indices below are read as 16-bit
        // values.
        if (faces == 0 || vertices == 0 || vertices > 65535)
            return ::testing::AssertionFailure() << faces << " faces, " << vertices << " vertices";
        void* vb = nullptr;
        void* ib = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, &vb);
        mesh->LockIndexBuffer(D3DLOCK_READONLY, &ib);
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        const auto* idx = static_cast<const std::uint16_t*>(ib);
        // The result converts to bool, so the loop ends at the first bad index and its message is
        // the one reported.
        for (DWORD i = 0; i < faces * 3 && result; ++i)
            if (idx[i] >= vertices)
                result = ::testing::AssertionFailure() << "index " << idx[i] << " of " << vertices;
        for (DWORD v = 0; v < vertices && result; ++v)
        {
            // The first six floats of a vertex, its position and normal. The stride steps over the
            // remaining fields, which are not examined.
            float f[6];
            std::memcpy(f, static_cast<const std::uint8_t*>(vb) + v * stride, sizeof f);
            for (float x : f)
                if (!std::isfinite(x))
                    result = ::testing::AssertionFailure() << "vertex " << v << " not finite";
        }
        mesh->UnlockIndexBuffer();
        mesh->UnlockVertexBuffer();
        return result;
    }

    inline static IDirect3D9* s_d3d = nullptr;
    inline static IDirect3DDevice9* s_device = nullptr;
    inline static ZFontList* s_fonts = nullptr;
};
