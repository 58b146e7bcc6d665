#pragma once
// The headless device the text tests draw on, attached to the render device
// once and kept for the whole run.
#include "engine/render_device.h"
#include "platform/gfx/d3d_object.h"

// The headless device the character tests draw on, kept for the whole run.
inline IDirect3DDevice9* SharedDevice()
{
    static IDirect3DDevice9* device = [] {
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        IDirect3DDevice9* created = nullptr;
        if (d3d == nullptr)
            return created;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 96;
        pp.BackBufferHeight = 96;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &created);
        if (created != nullptr)
            g_RenderDevice.AttachDevice(created);
        return created;
    }();
    return device;
}

