/*
 * Fills the Direct3D capabilities record from three sources: the limits of the live OpenGL
 * context, fixed values, and the process-wide settings of gfx_config. The work is one pass over a
 * cleared record, so the context must have been made beforehand. Nothing is cached, so a changed
 * setting shows in the next record asked for.
 */
#include "platform/gfx/gl_caps.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/gfx_config.h"
#include "platform/gfx/gl_context.h"

namespace zgfx {

// Refuses before a context exists, because the limits would still be their built-in defaults and
// not the renderer's. On refusal the record is left untouched.
bool BuildCaps(D3DDEVTYPE type, D3DCAPS9* caps) {
    if (!caps || type != D3DDEVTYPE_HAL || !GlContextExists()) return false;
    // Fields not set below stay zero, which tells callers that the feature is absent.
    std::memset(caps, 0, sizeof(*caps));
    const GlLimits& lim = GlContextLimits();
    caps->DeviceType = type;
    caps->AdapterOrdinal = 0;
    caps->Caps2 = D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_CANAUTOGENMIPMAP;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE | D3DDEVCAPS_HWRASTERIZATION;
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                              D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP |
                              D3DPMISCCAPS_SEPARATEALPHABLEND;
    // maxAnisotropy is 1 when the extension is missing, so only a larger value switches on the
    // anisotropic bits, here and in the filters.
    caps->RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_DITHER |
                       (lim.maxAnisotropy > 1.0f ? D3DPRASTERCAPS_ANISOTROPY : 0u);
    caps->ZCmpCaps = caps->AlphaCmpCaps = 0xFF;
    caps->SrcBlendCaps = caps->DestBlendCaps = 0x7FFF;
    caps->ShadeCaps = D3DSHADECAPS_COLORGOURAUDRGB | D3DSHADECAPS_SPECULARGOURAUDRGB | D3DSHADECAPS_ALPHAGOURAUDBLEND;
    caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_CUBEMAP |
                        D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPVOLUMEMAP |
                        D3DPTEXTURECAPS_MIPCUBEMAP;
    if (ZGfxGetPowerOfTwoOnly())
        caps->TextureCaps |= D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_CUBEMAP_POW2 | D3DPTEXTURECAPS_VOLUMEMAP_POW2;
    const DWORD filters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                          D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR |
                          (lim.maxAnisotropy > 1.0f
                               ? (D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC)
                               : 0u);
    caps->TextureFilterCaps = caps->CubeTextureFilterCaps = caps->VolumeTextureFilterCaps = filters;
    caps->TextureAddressCaps = caps->VolumeTextureAddressCaps = 0x3F;
    DWORD maxSide = static_cast<DWORD>(lim.maxTextureSize);
    DWORD maxExtent = static_cast<DWORD>(lim.max3DTextureSize);
    // A limit of 0 skips the block. Otherwise the smaller value wins: limit 1024 against a
    // renderer's 16384 gives 1024, while limit 32768 leaves 16384.
    if (const DWORD limit = ZGfxGetMaxTextureSize()) {
        maxSide = std::min(maxSide, limit);
        maxExtent = std::min(maxExtent, limit);
    }
    caps->MaxTextureWidth = caps->MaxTextureHeight = maxSide;
    caps->MaxVolumeExtent = maxExtent;
    caps->MaxTextureRepeat = 8192;
    caps->MaxTextureAspectRatio = static_cast<DWORD>(lim.maxTextureSize);
    caps->MaxAnisotropy = static_cast<DWORD>(lim.maxAnisotropy);
    caps->MaxVertexW = 1e10f;
    caps->StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE | D3DSTENCILCAPS_INCRSAT |
                        D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT | D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR |
                        D3DSTENCILCAPS_TWOSIDED;
    caps->FVFCaps = 8;  // texture-coordinate sets
    caps->TextureOpCaps = 0x03FFFFFF;
    caps->MaxTextureBlendStages = kD3DMaxStages;
    caps->MaxSimultaneousTextures = kD3DMaxStages;
    caps->VertexProcessingCaps = D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
    caps->MaxActiveLights = kD3DMaxLights;
    // PrepareDraw clamps point sizes to the same 64; keep the two equal.
    caps->MaxPointSize = 64.0f;
    // PrimitiveInfo in gl_device.cpp refuses counts above this same value; change both together.
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    // SetStreamSource accepts stream 0 alone, in step with this value.
    caps->MaxStreams = 1;
    caps->MaxStreamStride = 255;
    caps->VertexShaderVersion = ZGfxGetVertexShaderVersion();
    caps->MaxVertexShaderConst = 256;
    caps->PixelShaderVersion = ZGfxGetPixelShaderVersion();
    caps->PixelShader1xMaxValue = 8.0f;
    caps->NumSimultaneousRTs = 1;
    return true;
}

}  // namespace zgfx
