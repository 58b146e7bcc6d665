/*
 * Implements a Direct3D 9 device on OpenGL: setters only record state, and each draw translates
 * the recorded state into GL calls. A draw checks its arguments, takes the cached vertex layout,
 * lets PrepareDraw set states, textures, program and uniforms, then binds buffers and issues the
 * GL call. The image is drawn into an offscreen framebuffer whose first row is the top one;
 * Present reads it back and hands it to a sink. Init must succeed before anything can be drawn,
 * and Reset runs it again. Caches of program, attribute and element-buffer bindings skip repeated
 * GL calls and have to be dropped when other code changes those bindings.
 */
#include "platform/gfx/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/format_info.h"
#include "platform/gfx/gfx_config.h"
#include "platform/gfx/gl_caps.h"
#include "platform/gfx/gl_context.h"
#include "platform/gfx/gl_textures.h"
#include "platform/gfx/pixel_rows.h"

namespace zgfx {
namespace {

D3DMATRIX Identity() {
    D3DMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Float-valued states travel as the bits of a DWORD: 0x3F800000 reads back as 1.0. Copying the
// bytes avoids the undefined behaviour of a pointer cast.
float AsFloat(DWORD v) {
    float f;
    std::memcpy(&f, &v, sizeof(f));
    return f;
}

// The inverse of AsFloat, used to store float defaults in the DWORD state table: 1.0 becomes
// 0x3F800000.
DWORD FloatBits(float f) {
    DWORD v;
    std::memcpy(&v, &f, sizeof(v));
    return v;
}

// The word holds A, R, G, B from the high byte down, while the output order is R, G, B, A. For
// example 0x80FF0000 gives 1, 0, 0 and about 0.502.
void ColourWordToFloats(D3DCOLOR c, float out[4]) {
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

// Values outside the known range, 0 included, fall to GL_ALWAYS, so an odd state lets everything
// pass.
GLenum CompareFunc(DWORD f) {
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// The names cross over: Direct3D's INCRSAT stops at the maximum, as GL_INCR does, while its INCR
// wraps around and needs GL_INCR_WRAP. The same holds for the decrements.
GLenum StencilOp(DWORD op) {
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// The two BOTH... factors stand for a pair and have no entry here, where they would turn into
// GL_ONE. PrepareDraw splits them before calling.
GLenum BlendFactor(DWORD b) {
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum BlendEquation(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLint AddressMode(DWORD a) {
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

// Turns a primitive count into GL's mode and vertex count: two triangles need 6 vertices as a list
// and 4 as a strip or fan. The largest accepted count, 1048575, gives 3145725 list vertices, well
// within GLsizei. On false the outputs must not be used.
bool PrimitiveInfo(D3DPRIMITIVETYPE type, UINT count, GLenum* mode, GLsizei* vertices) {
    // The capabilities' MaxPrimitiveCount; larger counts would overflow the vertex count.
    if (count == 0 || count > 0xFFFFFu) return false;
    switch (type) {
    case D3DPT_POINTLIST: *mode = GL_POINTS; *vertices = static_cast<GLsizei>(count); return true;
    case D3DPT_LINELIST: *mode = GL_LINES; *vertices = static_cast<GLsizei>(count * 2); return true;
    case D3DPT_LINESTRIP: *mode = GL_LINE_STRIP; *vertices = static_cast<GLsizei>(count + 1); return true;
    case D3DPT_TRIANGLELIST: *mode = GL_TRIANGLES; *vertices = static_cast<GLsizei>(count * 3); return true;
    case D3DPT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; *vertices = static_cast<GLsizei>(count + 2); return true;
    case D3DPT_TRIANGLEFAN: *mode = GL_TRIANGLE_FAN; *vertices = static_cast<GLsizei>(count + 2); return true;
    default: return false;
    }
}

void SetVec4(float out[4], const D3DCOLORVALUE& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// The surface that describes the back buffer.
class BackBufferSurface final : public RefCounted<IDirect3DSurface9> {
public:
    explicit BackBufferSurface(const D3DSURFACE_DESC& desc) : desc_(desc) {}
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
        if (!desc) return D3DERR_INVALIDCALL;
        *desc = desc_;
        return D3D_OK;
    }

private:
    // A copy taken at creation, so a surface kept across a Reset still describes the old back
    // buffer.
    D3DSURFACE_DESC desc_;
};

}  // namespace

// The reported count includes the end marker: three elements give 4. Callers may pass null
// elements first to learn the size; the array passed next must have room for that many entries.
HRESULT GlVertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) {
    if (!count) return D3DERR_INVALIDCALL;
    *count = static_cast<UINT>(elements_.size() + 1);
    if (elements) {
        std::copy(elements_.begin(), elements_.end(), elements);
        elements[elements_.size()] = D3DDECL_END();
    }
    return D3D_OK;
}

namespace {
// A plain pointer without a reference. The device constructed last owns the slot.
GlDevice* g_current = nullptr;
}

GlDevice* GlDevice::Current() { return g_current; }

// Keeps the Direct3D object alive for as long as the device lives. No GL object is made here;
// until Init has built them programs_ is empty and PrepareDraw refuses every draw.
GlDevice::GlDevice(IDirect3D9* owner, DWORD behaviour) : owner_(owner), behaviour_(behaviour) {
    if (owner_) owner_->AddRef();
    ResetStates();
    g_current = this;
}

GlDevice::~GlDevice() {
    // An older device that dies must not clear the slot of a newer one.
    if (g_current == this) g_current = nullptr;
    for (auto*& t : textures_)
        if (t) t->Release();
    if (declaration_) declaration_->Release();
    if (stream_) stream_->Release();
    if (indices_) indices_->Release();
    // The names can be deleted only with the context current, and acquiring may move it to this
    // thread. If that fails the GL part is skipped. GL ignores name 0 in these calls, so handles
    // that are still 0 ask for nothing.
    if (GlContextAcquire()) {
        ReleaseEffectPrograms();
        programs_.reset();
        GLuint names[2] = {colourRb_, depthRb_};
        glDeleteRenderbuffers(2, names);
        GLuint fbo = fbo_;
        glDeleteFramebuffers(1, &fbo);
        GLuint vao = vao_;
        glDeleteVertexArrays(1, &vao);
        GLuint bufs[2] = {streamVbo_, streamIbo_};
        glDeleteBuffers(2, bufs);
        GlNoteBufferDeletes();
        glDeleteSamplers(kD3DMaxStages, samplers_);
        // Draining last also takes any names that were queued while the references above were
        // released.
        GlDrainDeletes();
    }
    if (owner_) owner_->Release();
}

// Puts the recorded state back to the Direct3D defaults and drops the references to textures,
// buffers and declaration. It makes no GL state calls, because PrepareDraw sends the recorded
// states with each draw. params_ has to be set first: the depth default and the viewport are taken
// from it.
void GlDevice::ResetStates() {
    // States not listed below, such as blending, alpha test and stencil, are off by default, which
    // is 0.
    std::fill(std::begin(rs_), std::end(rs_), 0u);
    scissorSet_ = false;
    // Depth testing starts on only when the device was asked for a depth buffer.
    rs_[D3DRS_ZENABLE] = params_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs_[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs_[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs_[D3DRS_ZWRITEENABLE] = TRUE;
    rs_[D3DRS_LASTPIXEL] = TRUE;
    rs_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs_[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs_[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs_[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs_[D3DRS_FOGSTART] = FloatBits(0.0f);
    rs_[D3DRS_FOGEND] = FloatBits(1.0f);
    rs_[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs_[D3DRS_STENCILFAIL] = rs_[D3DRS_STENCILZFAIL] = rs_[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs_[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs_[D3DRS_STENCILMASK] = rs_[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs_[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs_[D3DRS_CLIPPING] = TRUE;
    rs_[D3DRS_LIGHTING] = TRUE;
    rs_[D3DRS_COLORVERTEX] = TRUE;
    rs_[D3DRS_LOCALVIEWER] = TRUE;
    rs_[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs_[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs_[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs_[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs_[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs_[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs_[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    rs_[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs_[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    rs_[D3DRS_COLORWRITEENABLE] = 0xF;
    rs_[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs_[D3DRS_CCW_STENCILFAIL] = rs_[D3DRS_CCW_STENCILZFAIL] = rs_[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs_[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs_[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
    rs_[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs_[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs_[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    for (unsigned s = 0; s < kD3DMaxStages; ++s) {
        std::fill(std::begin(tss_[s]), std::end(tss_[s]), 0u);
        // Only stage 0 starts active. DISABLE on stage 1 ends the stage loop in PrepareDraw, so by
        // default one texture is modulated with the vertex colour.
        tss_[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        tss_[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        tss_[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        tss_[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        tss_[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        tss_[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        tss_[s][D3DTSS_TEXCOORDINDEX] = s;
        tss_[s][D3DTSS_COLORARG0] = tss_[s][D3DTSS_ALPHAARG0] = tss_[s][D3DTSS_RESULTARG] = D3DTA_CURRENT;
        std::fill(std::begin(samp_[s]), std::end(samp_[s]), 0u);
        samp_[s][D3DSAMP_ADDRESSU] = samp_[s][D3DSAMP_ADDRESSV] = samp_[s][D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        samp_[s][D3DSAMP_MAGFILTER] = samp_[s][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        samp_[s][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        samp_[s][D3DSAMP_MAXANISOTROPY] = 1;
        textureMatrix_[s] = Identity();
        // The reference is dropped here, and the pointer cleared so that neither a later
        // SetTexture nor the destructor releases it again.
        if (textures_[s]) {
            textures_[s]->Release();
            textures_[s] = nullptr;
        }
    }
    world_ = view_ = projection_ = Identity();
    // Covers the whole back buffer. SetViewport keeps later viewports inside it, which Clear and
    // PrepareDraw build on.
    viewport_ = {0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
    std::memset(&material_, 0, sizeof(material_));
    for (unsigned i = 0; i < kD3DMaxLights; ++i) {
        std::memset(&lights_[i], 0, sizeof(D3DLIGHT9));
        // A light that is enabled without having been set acts as a white directional light
        // shining along +z.
        lights_[i].Type = D3DLIGHT_DIRECTIONAL;
        lights_[i].Diffuse = {1, 1, 1, 0};
        lights_[i].Direction = D3DVECTOR(0, 0, 1);
        lightEnabled_[i] = false;
    }
    fvf_ = 0;
    // Both sources of the vertex layout, the FVF code and the declaration, are cleared here, so
    // the cached layout no longer describes them.
    layoutValid_ = false;
    if (declaration_) {
        declaration_->Release();
        declaration_ = nullptr;
    }
    if (stream_) {
        stream_->Release();
        stream_ = nullptr;
    }
    if (indices_) {
        indices_->Release();
        indices_ = nullptr;
    }
    inScene_ = false;
}

// The first call creates the GL objects; later calls only give the renderbuffers new storage. A
// size of 0 or above the renderer's limit is refused before any object is touched.
bool GlDevice::MakeBackBuffer(unsigned width, unsigned height) {
    if (!GlContextAcquire()) return false;
    const GlLimits& lim = GlContextLimits();
    if (width == 0 || height == 0 || width > static_cast<unsigned>(lim.maxTextureSize) ||
        height > static_cast<unsigned>(lim.maxTextureSize))
        return false;
    // fbo_ also tells whether the whole set exists, since framebuffer, vertex array, buffers,
    // samplers and program cache are made together.
    if (!fbo_) {
        GLuint names[2];
        glGenRenderbuffers(2, names);
        colourRb_ = names[0];
        depthRb_ = names[1];
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        fbo_ = fbo;
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        vao_ = vao;
        GLuint bufs[2];
        glGenBuffers(2, bufs);
        streamVbo_ = bufs[0];
        streamIbo_ = bufs[1];
        glGenSamplers(kD3DMaxStages, samplers_);
        programs_ = std::make_unique<FfpProgramCache>();
        // The pointer refers into the program cache, which has just been replaced. The new vertex
        // array has no bindings yet, so the binding caches are dropped too.
        lastProgram_ = nullptr;
        ForgetBindings();
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colourRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                          static_cast<GLsizei>(height));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourRb_);
    // Depth and stencil are attached even if the caller asked for no depth buffer; PrepareDraw
    // then keeps both tests off.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    // A fresh back buffer starts black with depth 1 and stencil 0.
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the scissor box and the write masks, and the last draw may have left these
    // narrowed. They are opened so that the clear reaches every pixel and bit.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

// Works on a copy and stores it only after the back buffer stands, so a refused call leaves
// params_ and the recorded states as they were. Runs for a new device and again for each Reset.
HRESULT GlDevice::Init(const D3DPRESENT_PARAMETERS& params) {
    D3DPRESENT_PARAMETERS p = params;
    if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (!IsBackBufferFormat(p.BackBufferFormat)) return D3DERR_INVALIDCALL;
    if (p.EnableAutoDepthStencil && !IsDepthFormat(p.AutoDepthStencilFormat)) return D3DERR_INVALIDCALL;
    // MakeBackBuffer refuses a size of 0, so a missing width or height becomes 1.
    if (p.BackBufferWidth == 0) p.BackBufferWidth = 1;
    if (p.BackBufferHeight == 0) p.BackBufferHeight = 1;
    if (p.BackBufferCount == 0) p.BackBufferCount = 1;
    if (!MakeBackBuffer(p.BackBufferWidth, p.BackBufferHeight)) return D3DERR_NOTAVAILABLE;
    // The order matters: ResetStates reads the new size and depth setting from params_.
    params_ = p;
    ResetStates();
    return D3D_OK;
}

// Steps through a simulated loss. Phase 0 is normal, 1 means the loss was reported, 2 means ready
// for a Reset. With the switch on, the first call returns DEVICELOST and the later ones
// DEVICENOTRESET until Reset succeeds, even if the switch is turned off in between.
HRESULT GlDevice::TestCooperativeLevel() {
    if (ZGfxGetSimulateDeviceLost() && lostPhase_ == 0) {
        lostPhase_ = 1;
        return D3DERR_DEVICELOST;
    }
    if (lostPhase_ == 1) {
        lostPhase_ = 2;
        return D3DERR_DEVICENOTRESET;
    }
    if (lostPhase_ == 2) return D3DERR_DEVICENOTRESET;
    return D3D_OK;
}

// The extra reference belongs to the caller, who has to release it.
HRESULT GlDevice::GetDirect3D(IDirect3D9** object) {
    if (!object) return D3DERR_INVALIDCALL;
    *object = owner_;
    if (owner_) owner_->AddRef();
    return D3D_OK;
}

// Fails on a null record and also while no GL context exists, since BuildCaps needs the real
// limits.
HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* caps) {
    return BuildCaps(D3DDEVTYPE_HAL, caps) ? D3D_OK : D3DERR_INVALIDCALL;
}

// A windowed device shows the desktop's mode. A full-screen one reports its own back buffer size
// and the refresh rate it was created with. The swap chain index is ignored.
HRESULT GlDevice::GetDisplayMode(UINT, D3DDISPLAYMODE* mode) {
    if (!mode) return D3DERR_INVALIDCALL;
    if (params_.Windowed) *mode = ZGfxGetDesktopMode();
    else *mode = {params_.BackBufferWidth, params_.BackBufferHeight, params_.FullScreen_RefreshRateInHz,
                  D3DFMT_X8R8G8B8};
    return D3D_OK;
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    if (!params) return D3DERR_INVALIDCALL;
    // In phase 1 the caller has not yet been told that a reset is possible; TestCooperativeLevel
    // has to be called again first.
    if (lostPhase_ == 1) return D3DERR_DEVICELOST;
    const HRESULT hr = Init(*params);
    if (FAILED(hr)) return hr;
    *params = params_;
    // Both are cleared together. With the switch left on, phase 0 would start a new loss at the
    // next TestCooperativeLevel.
    lostPhase_ = 0;
    ZGfxSimulateDeviceLost(false);
    return D3D_OK;
}

// Reads the finished frame back from the framebuffer, keeps it for later queries and passes it to
// the sink, if one is set. The rectangles and the dirty region are ignored, so the whole frame is
// presented. While a loss is being simulated nothing is read.
HRESULT GlDevice::Present(const void*, const void*, void* destWindowOverride, const void*) {
    if (lostPhase_ != 0) return D3DERR_DEVICELOST;
    if (!GlContextAcquire()) return D3DERR_DRIVERINTERNALERROR;
    const int w = static_cast<int>(params_.BackBufferWidth);
    const int h = static_cast<int>(params_.BackBufferHeight);
    read_.width = w;
    read_.height = h;
    read_.topRowFirst = true;  // GL's first row is the top one here
    read_.redFirst = true;
    // Four bytes a pixel, so 800 by 600 needs 1920000 bytes. The cast comes first so that the
    // product is not formed in int. Pack alignment was set to 1 when the context was made, so rows
    // follow each other without padding.
    read_.pixels.resize(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Read once, in the buffer's own byte order: the driver copies the rows
    // as they are, where B, G, R, A would cost it a converted copy of the whole
    // frame first. Whoever needs B, G, R, A or the rows bottom-up reorders them
    // while copying anyway (the window, GetPresentedFrame).
    // An X8R8G8B8 back buffer has no alpha: what the sink gets there is
    // undefined (the window shows every frame opaque); GetPresentedFrame sets it.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, read_.pixels.data());
    hasPresented_ = true;
    // Marks the B, G, R, A copy as out of date. It is rebuilt only when PeekPresentedFrame is
    // called.
    presentedCurrent_ = false;
    // Names queued by other threads are freed here too, so they do not pile up when frames are
    // presented without draws.
    GlDrainDeletes();
    if (sink_) {
        // The window given to this call goes before the one from the presentation parameters.
        void* window = destWindowOverride ? destWindowOverride : params_.hDeviceWindow;
        if (sinkTakesReadOrder_)
            sink_(read_, window);
        else if (const ZGfxFrame* frame = PeekPresentedFrame())
            sink_(*frame, window);
    }
    return D3D_OK;
}

// Makes a new object on each call, so two calls give different pointers. The surface carries the
// description only, without the pixels.
HRESULT GlDevice::GetBackBuffer(UINT, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) {
    if (!surface || index != 0) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC d{};
    d.Format = params_.BackBufferFormat;
    d.Type = D3DRTYPE_SURFACE;
    d.Usage = D3DUSAGE_RENDERTARGET;
    d.Pool = D3DPOOL_DEFAULT;
    d.Width = params_.BackBufferWidth;
    d.Height = params_.BackBufferHeight;
    *surface = new BackBufferSurface(d);
    return D3D_OK;
}

// Converts the last read frame to B, G, R, A at most once per Present and keeps the row order. The
// device owns the result, and a conversion after a later Present overwrites it, so callers should
// copy what they want to keep. Null before the first Present.
const ZGfxFrame* GlDevice::PeekPresentedFrame() {
    if (!hasPresented_) return nullptr;
    if (!presentedCurrent_) {
        presented_.width = read_.width;
        presented_.height = read_.height;
        presented_.topRowFirst = read_.topRowFirst;
        presented_.redFirst = false;
        presented_.pixels.resize(read_.pixels.size());
        const int rows = read_.height, rowPixels = read_.width;
        const size_t rowBytes = static_cast<size_t>(rowPixels) * 4;
        for (int y = 0; y < rows; ++y)
            CopyPixelRow(read_.pixels.data() + y * rowBytes, presented_.pixels.data() + y * rowBytes, rowPixels,
                         true, false);
        presentedCurrent_ = true;
    }
    return &presented_;
}

// Copies straight from the read buffer, independent of the cached copy of PeekPresentedFrame.
// False before the first Present, and the caller's frame is then left alone.
bool GlDevice::GetPresentedFrame(ZGfxFrame* frame) {
    if (!frame || !hasPresented_) return false;
    // Handed out bottom-up in B, G, R, A: the rows are turned and reordered in
    // the one copy made here.
    const int w = read_.width, h = read_.height;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    frame->width = w;
    frame->height = h;
    frame->topRowFirst = false;
    frame->redFirst = false;
    frame->pixels.resize(read_.pixels.size());
    // The alpha read back for X8R8G8B8 carries no meaning, so the copy is told to make these
    // pixels opaque.
    const bool opaque = params_.BackBufferFormat == D3DFMT_X8R8G8B8;
    // Source row y lands in row h - 1 - y: with three rows, 0 goes to 2, 1 stays and 2 goes to 0.
    for (int y = 0; y < h; ++y)
        CopyPixelRow(read_.pixels.data() + static_cast<size_t>(y) * rowBytes,
                     frame->pixels.data() + static_cast<size_t>(h - 1 - y) * rowBytes, w, true, opaque);
    return true;
}

// This sink gets frames in B, G, R, A, so each Present with it pays for the conversion in
// PeekPresentedFrame.
void GlDevice::SetPresentSink(ZGfxPresentSink sink) {
    sink_ = std::move(sink);
    sinkTakesReadOrder_ = false;
}

// This sink gets the read buffer itself, red first and top row first, and so saves the conversion.
void GlDevice::SetPresentSinkInReadOrder(ZGfxPresentSink sink) {
    sink_ = std::move(sink);
    sinkTakesReadOrder_ = true;
}

// ---- resources ---------------------------------------------------------------

template <class T>
static HRESULT Hand(T* object, bool valid, T** out) {
    // The object is built first and judged afterwards. A refused one is released here and the
    // caller's pointer stays null; an accepted one passes on with its reference.
    if (!valid) {
        object->Release();
        return D3DERR_INVALIDCALL;
    }
    *out = object;
    return D3D_OK;
}

// The out pointer is null after any failure past the first check, because it is cleared early and
// Hand sets it only for a valid store. The last argument is ignored.
HRESULT GlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture9** texture, void**) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!GlContextExists()) return D3DERR_NOTAVAILABLE;
    // Direct3D 9 does not allow dynamic textures in the managed pool.
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    auto* t = new GlTexture2D(width, height, levels, usage, format, pool);
    IDirect3DTexture9* out = nullptr;
    const HRESULT hr = Hand<IDirect3DTexture9>(t, t->Store().Valid(), &out);
    *texture = out;
    return hr;
}

HRESULT GlDevice::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                      D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture, void**) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Textures may be made on any thread: the GL object follows on the device's thread.
    if (!GlContextExists()) return D3DERR_NOTAVAILABLE;
    auto* t = new GlVolumeTexture(width, height, depth, levels, usage, format, pool);
    IDirect3DVolumeTexture9* out = nullptr;
    const HRESULT hr = Hand<IDirect3DVolumeTexture9>(t, t->Store().Valid(), &out);
    *texture = out;
    return hr;
}

HRESULT GlDevice::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DCubeTexture9** texture, void**) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Textures may be made on any thread: the GL object follows on the device's thread.
    if (!GlContextExists()) return D3DERR_NOTAVAILABLE;
    auto* t = new GlCubeTexture(edge, levels, usage, format, pool);
    IDirect3DCubeTexture9* out = nullptr;
    const HRESULT hr = Hand<IDirect3DCubeTexture9>(t, t->Store().Valid(), &out);
    *texture = out;
    return hr;
}

// Usage, FVF, pool and the last argument are ignored; the length alone describes the buffer.
// Unlike the texture calls, this one does not ask for a GL context.
HRESULT GlDevice::CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9** buffer, void**) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    auto* b = new GlVertexBuffer(length);
    IDirect3DVertexBuffer9* out = nullptr;
    const HRESULT hr = Hand<IDirect3DVertexBuffer9>(b, b->Store().Valid(), &out);
    *buffer = out;
    return hr;
}

HRESULT GlDevice::CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL, IDirect3DIndexBuffer9** buffer,
                                    void**) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Draw calls take any format other than INDEX16 as four-byte indices, so other formats have to
    // be stopped here.
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    auto* b = new GlIndexBuffer(length, format);
    IDirect3DIndexBuffer9* out = nullptr;
    const HRESULT hr = Hand<IDirect3DIndexBuffer9>(b, b->Store().Valid(), &out);
    *buffer = out;
    return hr;
}

// ---- frame ---------------------------------------------------------------------

HRESULT GlDevice::BeginScene() {
    // The flag only enforces that begin and end calls alternate; the draw calls do not look at it.
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT GlDevice::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT GlDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) {
    // Asking for depth or stencil without such a buffer fails the whole call, so the colour is not
    // cleared either.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !params_.EnableAutoDepthStencil)
        return D3DERR_INVALIDCALL;
    if (!GlContextAcquire()) return D3DERR_DRIVERINTERNALERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        ColourWordToFloats(colour, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        // glClear obeys the write masks, and the last draw may have closed some of them. Each draw
        // sets the colour and depth masks again, so opening them here does not leak.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        // The stencil buffer has 8 bits, so a value like 0x1FF clears to 0xFF.
        glClearStencil(static_cast<GLint>(stencil & 0xFF));
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask) return D3D_OK;
    // Only the viewport (and the given rectangles within it) is cleared.
    auto clearRect = [&](int x1, int y1, int x2, int y2) {
        // Cuts the rectangle to the viewport. With a viewport from x 100 to 300, a rectangle from
        // 50 to 150 becomes 100 to 150, a box 50 wide. The y values need no flip, as the image is
        // stored top row first.
        x1 = std::max(x1, static_cast<int>(viewport_.X));
        y1 = std::max(y1, static_cast<int>(viewport_.Y));
        x2 = std::min(x2, static_cast<int>(viewport_.X + viewport_.Width));
        y2 = std::min(y2, static_cast<int>(viewport_.Y + viewport_.Height));
        // GL rejects a negative scissor size and keeps the old box, so without this exit the clear
        // would hit the wrong area.
        if (x2 <= x1 || y2 <= y1) return;
        glEnable(GL_SCISSOR_TEST);
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    };
    if (count > 0 && rects) {
        for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    } else {
        // A rectangle larger than any viewport; clipping reduces it to the viewport itself.
        clearRect(0, 0, 1 << 30, 1 << 30);
    }
    glDisable(GL_SCISSOR_TEST);
    return D3D_OK;
}

// ---- states ---------------------------------------------------------------------

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    // World matrices above the first are accepted but not stored, since vertex blending is not
    // done.
    if (state == D3DTS_WORLD) world_ = *matrix;
    else if (state == D3DTS_VIEW) view_ = *matrix;
    else if (state == D3DTS_PROJECTION) projection_ = *matrix;
    else if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + kD3DMaxStages)
        textureMatrix_[state - D3DTS_TEXTURE0] = *matrix;
    else if (state > D3DTS_WORLD && state < D3DTS_WORLD + 256) return D3D_OK;  // blend matrices: unused
    else return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    // Only stored matrices can be read back, so the blend matrices that SetTransform accepts are
    // refused here.
    if (state == D3DTS_WORLD) *matrix = world_;
    else if (state == D3DTS_VIEW) *matrix = view_;
    else if (state == D3DTS_PROJECTION) *matrix = projection_;
    else if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + kD3DMaxStages)
        *matrix = textureMatrix_[state - D3DTS_TEXTURE0];
    else return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    // The sums are made in 64 bits: X 0xFFFFFFFF plus width 2 would wrap to 1 in 32 bits and pass.
    // The depth test is written as a negated condition so that NaN fails too. A zero size has to
    // be refused because PrepareDraw divides by width and height.
    if (viewport->Width == 0 || viewport->Height == 0 ||
        static_cast<std::uint64_t>(viewport->X) + viewport->Width > params_.BackBufferWidth ||
        static_cast<std::uint64_t>(viewport->Y) + viewport->Height > params_.BackBufferHeight ||
        !(viewport->MinZ >= 0.0f && viewport->MinZ <= 1.0f && viewport->MaxZ >= 0.0f && viewport->MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    viewport_ = *viewport;
    return D3D_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    material_ = *material;
    return D3D_OK;
}

HRESULT GlDevice::GetMaterial(D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    *material = material_;
    return D3D_OK;
}

// Stores the light without enabling it. The type is checked because the shader key and the
// uniforms are built from it.
HRESULT GlDevice::SetLight(DWORD index, const D3DLIGHT9* light) {
    if (!light || index >= kD3DMaxLights) return D3DERR_INVALIDCALL;
    if (light->Type != D3DLIGHT_POINT && light->Type != D3DLIGHT_SPOT && light->Type != D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    // Directional lights have no range, so theirs is not checked. The negated comparison refuses
    // NaN as well as negative values.
    if (light->Type != D3DLIGHT_DIRECTIONAL && !(light->Range >= 0.0f)) return D3DERR_INVALIDCALL;
    lights_[index] = *light;
    return D3D_OK;
}

HRESULT GlDevice::GetLight(DWORD index, D3DLIGHT9* light) {
    if (!light || index >= kD3DMaxLights) return D3DERR_INVALIDCALL;
    *light = lights_[index];
    return D3D_OK;
}

HRESULT GlDevice::LightEnable(DWORD index, BOOL enable) {
    if (index >= kD3DMaxLights) return D3DERR_INVALIDCALL;
    lightEnabled_[index] = enable != FALSE;
    return D3D_OK;
}

HRESULT GlDevice::GetLightEnable(DWORD index, BOOL* enable) {
    if (!enable || index >= kD3DMaxLights) return D3DERR_INVALIDCALL;
    *enable = lightEnabled_[index] ? TRUE : FALSE;
    return D3D_OK;
}

// The rectangle is taken unchecked. PrepareDraw uses it only while the scissor test state is on,
// and the flag keeps an unset rectangle from cutting everything away.
HRESULT GlDevice::SetScissorRect(const D3DRECT* rect) {
    if (!rect) return D3DERR_INVALIDCALL;
    scissor_ = *rect;
    scissorSet_ = true;
    return D3D_OK;
}

// Only records the value; PrepareDraw reads the table at the next draw. States can therefore be
// set in any order, and a value set twice between draws costs no GL call.
HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= kD3DRenderStateCount) return D3DERR_INVALIDCALL;
    rs_[state] = value;
    return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (!value || state >= kD3DRenderStateCount) return D3DERR_INVALIDCALL;
    *value = rs_[state];
    return D3D_OK;
}

HRESULT GlDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (stage >= kD3DMaxStages) return D3DERR_INVALIDCALL;
    // Objects from elsewhere have no store that BindStageTexture could bind, so they are refused.
    if (texture && !StoreOf(texture)) return D3DERR_INVALIDCALL;
    // The new reference is taken before the old one is dropped. Setting the texture that is
    // already there could otherwise destroy it in between.
    if (texture) texture->AddRef();
    if (textures_[stage]) textures_[stage]->Release();
    textures_[stage] = texture;
    return D3D_OK;
}

HRESULT GlDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
    if (!texture || stage >= kD3DMaxStages) return D3DERR_INVALIDCALL;
    *texture = textures_[stage];
    // The caller has to release what it gets; an empty stage gives null and still succeeds.
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT GlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= kD3DMaxStages || type >= kD3DTextureStageStateCount) return D3DERR_INVALIDCALL;
    tss_[stage][type] = value;
    return D3D_OK;
}

HRESULT GlDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (!value || stage >= kD3DMaxStages || type >= kD3DTextureStageStateCount) return D3DERR_INVALIDCALL;
    *value = tss_[stage][type];
    return D3D_OK;
}

// Takes effect when BindStageTexture next compares this stage's values with what its sampler
// object holds.
HRESULT GlDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (sampler >= kD3DMaxStages || type >= kD3DSamplerStateCount) return D3DERR_INVALIDCALL;
    samp_[sampler][type] = value;
    return D3D_OK;
}

HRESULT GlDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (!value || sampler >= kD3DMaxStages || type >= kD3DSamplerStateCount) return D3DERR_INVALIDCALL;
    *value = samp_[sampler][type];
    return D3D_OK;
}

// ---- vertex formats ---------------------------------------------------------------

HRESULT GlDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                          IDirect3DVertexDeclaration9** declaration) {
    // Copies the caller's list up to the marker with stream 0xFF, which is not stored, so the
    // caller may free its array afterwards.
    if (!elements || !declaration) return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    std::vector<D3DVERTEXELEMENT9> list;
    for (unsigned i = 0; elements[i].Stream != 0xFF; ++i) {
        // Stops the walk over a list without an end marker. A list of exactly MAXD3DDECLLENGTH
        // elements still passes if the marker follows.
        if (i >= MAXD3DDECLLENGTH) return D3DERR_INVALIDCALL;
        // The types up to UBYTE4N are the ones BuildLayout can turn into GL attributes.
        if (elements[i].Type > D3DDECLTYPE_UBYTE4N) return D3DERR_INVALIDCALL;
        list.push_back(elements[i]);
    }
    *declaration = new GlVertexDeclaration(std::move(list));
    return D3D_OK;
}

// Null is allowed and clears the declaration. Declaration and FVF replace each other, so the FVF
// code is dropped and the cached layout has to be rebuilt at the next draw.
HRESULT GlDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    auto* d = dynamic_cast<GlVertexDeclaration*>(declaration);
    if (declaration && !d) return D3DERR_INVALIDCALL;
    if (d) d->AddRef();
    if (declaration_) declaration_->Release();
    declaration_ = d;
    fvf_ = 0;
    layoutValid_ = false;
    return D3D_OK;
}

HRESULT GlDevice::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
    if (!declaration) return D3DERR_INVALIDCALL;
    *declaration = declaration_;
    if (declaration_) declaration_->AddRef();
    return D3D_OK;
}

// The declaration has to go, because BuildLayout prefers it and would ignore the new code.
HRESULT GlDevice::SetFVF(DWORD fvf) {
    fvf_ = fvf;
    layoutValid_ = false;
    if (declaration_) {
        declaration_->Release();
        declaration_ = nullptr;
    }
    return D3D_OK;
}

HRESULT GlDevice::GetFVF(DWORD* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return D3D_OK;
}

HRESULT GlDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    // There is a single stream, as the capabilities say.
    if (stream != 0) return D3DERR_INVALIDCALL;
    // The type is tested here once, so that the draw calls can use a plain static_cast. Null is
    // allowed and unbinds the buffer; draws then fail with INVALIDCALL.
    if (buffer && !dynamic_cast<GlVertexBuffer*>(buffer)) return D3DERR_INVALIDCALL;
    // As in SetTexture, the new reference comes before the release, so passing the bound buffer
    // again keeps it alive.
    if (buffer) buffer->AddRef();
    if (stream_) stream_->Release();
    stream_ = buffer;
    streamOffset_ = offset;
    streamStride_ = stride;
    return D3D_OK;
}

HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer9* buffer) {
    // The same bargain as for the vertex buffer: checked here, cast without a test in
    // DrawIndexedPrimitive.
    if (buffer && !dynamic_cast<GlIndexBuffer*>(buffer)) return D3DERR_INVALIDCALL;
    if (buffer) buffer->AddRef();
    if (indices_) indices_->Release();
    indices_ = buffer;
    return D3D_OK;
}

// The returned reference is to a member that the next rebuild overwrites. SetFVF,
// SetVertexDeclaration and ResetStates clear the flag; new code that changes either source must do
// so too.
const GlDevice::Layout& GlDevice::CurrentLayout() {
    // The declaration or FVF changes far less often than draws happen.
    if (!layoutValid_) {
        layout_ = BuildLayout();
        layoutValid_ = true;
    }
    return layout_;
}

// Translates the declaration, or the FVF code when there is none, into a list of GL attributes
// plus flags for colours and transformed positions. Parts that the shaders have no input for are
// left out of the list, but in an FVF vertex they still move the offset.
GlDevice::Layout GlDevice::BuildLayout() const {
    Layout l;
    auto add = [&](int loc, unsigned size, GLenum type, bool norm, unsigned offset) {
        l.elements.push_back({static_cast<unsigned>(loc), size, type, norm, offset});
    };
    if (declaration_) {
        for (const D3DVERTEXELEMENT9& e : declaration_->Elements()) {
            if (e.Stream != 0) continue;
            // Stays -1 for a usage or index without a shader input; such an element is skipped.
            int loc = -1;
            switch (e.Usage) {
            case D3DDECLUSAGE_POSITION: loc = e.UsageIndex == 0 ? static_cast<int>(kAttribPosition) : -1; break;
            case D3DDECLUSAGE_POSITIONT:
                // These positions are already in screen space, so PrepareDraw turns lighting off
                // for them.
                loc = static_cast<int>(kAttribPosition);
                l.pretransformed = true;
                break;
            case D3DDECLUSAGE_NORMAL: loc = e.UsageIndex == 0 ? static_cast<int>(kAttribNormal) : -1; break;
            case D3DDECLUSAGE_COLOR:
                loc = e.UsageIndex == 0 ? static_cast<int>(kAttribColor) : e.UsageIndex == 1 ? static_cast<int>(kAttribSpecular) : -1;
                break;
            case D3DDECLUSAGE_TEXCOORD:
                loc = e.UsageIndex == 0 ? static_cast<int>(kAttribTex0) : e.UsageIndex == 1 ? static_cast<int>(kAttribTex1) : -1;
                break;
            case D3DDECLUSAGE_TANGENT: loc = e.UsageIndex == 0 ? static_cast<int>(kAttribTangent) : -1; break;
            default: break;
            }
            if (loc < 0) continue;
            if (loc == static_cast<int>(kAttribColor)) l.hasColor = true;
            if (loc == static_cast<int>(kAttribSpecular)) l.hasSpecular = true;
            switch (e.Type) {
            case D3DDECLTYPE_FLOAT1: add(loc, 1, GL_FLOAT, false, e.Offset); break;
            case D3DDECLTYPE_FLOAT2: add(loc, 2, GL_FLOAT, false, e.Offset); break;
            case D3DDECLTYPE_FLOAT3: add(loc, 3, GL_FLOAT, false, e.Offset); break;
            case D3DDECLTYPE_FLOAT4: add(loc, 4, GL_FLOAT, false, e.Offset); break;
            // Colour words are the bytes B, G, R, A; GL swaps them into R, G, B, A.
            case D3DDECLTYPE_D3DCOLOR: add(loc, GL_BGRA, GL_UNSIGNED_BYTE, true, e.Offset); break;
            case D3DDECLTYPE_UBYTE4: add(loc, 4, GL_UNSIGNED_BYTE, false, e.Offset); break;
            case D3DDECLTYPE_UBYTE4N: add(loc, 4, GL_UNSIGNED_BYTE, true, e.Offset); break;
            case D3DDECLTYPE_SHORT2: add(loc, 2, GL_SHORT, false, e.Offset); break;
            case D3DDECLTYPE_SHORT4: add(loc, 4, GL_SHORT, false, e.Offset); break;
            default: break;
            }
        }
        return l;
    }
    // An FVF code implies the order of the parts, and the blocks below have to keep it, as each
    // adds its size to the offset. Position, normal and one texture set give offsets 0, 12 and 24,
    // 32 bytes in all.
    unsigned offset = 0;
    const DWORD pos = fvf_ & D3DFVF_POSITION_MASK;
    if (pos == D3DFVF_XYZ) {
        add(kAttribPosition, 3, GL_FLOAT, false, offset);
        offset += 12;
    } else if (pos == D3DFVF_XYZRHW) {
        add(kAttribPosition, 4, GL_FLOAT, false, offset);
        l.pretransformed = true;
        offset += 16;
    } else if (pos >= 0x6 && pos <= 0xE) {
        // Positions with blend weights: the weights are skipped.
        add(kAttribPosition, 3, GL_FLOAT, false, offset);
        // Each step of 2 in the code adds one weight of 4 bytes: 0x6 gives (6 - 4) / 2 = 1 weight
        // and 16 bytes, 0xE gives 5 weights and 32 bytes.
        offset += 12 + ((pos - 0x4) / 2) * 4;
    }
    if (fvf_ & D3DFVF_NORMAL) {
        add(kAttribNormal, 3, GL_FLOAT, false, offset);
        offset += 12;
    }
    // The per-vertex point size is not used, but its 4 bytes have to be stepped over.
    if (fvf_ & D3DFVF_PSIZE) offset += 4;
    if (fvf_ & D3DFVF_DIFFUSE) {
        add(kAttribColor, GL_BGRA, GL_UNSIGNED_BYTE, true, offset);
        l.hasColor = true;
        offset += 4;
    }
    if (fvf_ & D3DFVF_SPECULAR) {
        add(kAttribSpecular, GL_BGRA, GL_UNSIGNED_BYTE, true, offset);
        l.hasSpecular = true;
        offset += 4;
    }
    const unsigned texCount = (fvf_ & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (unsigned t = 0; t < texCount; ++t) {
        // Texture-coordinate sizes other than 2 are given in the high bits.
        const unsigned code = (fvf_ >> (16 + t * 2)) & 3u;
        // The two bits are not the size itself: 0 means 2 components, 1 means 3, 2 means 4 and 3
        // means 1.
        const unsigned comps = code == 0 ? 2 : code == 1 ? 3 : code == 2 ? 4 : 1;
        // Only the first two sets reach the shader, with at most two components each. The offset
        // below still moves by the full size, so a three-component first set puts the second one
        // 12 bytes further on.
        if (t < 2) add(t == 0 ? static_cast<int>(kAttribTex0) : static_cast<int>(kAttribTex1), std::min(comps, 2u), GL_FLOAT, false, offset);
        offset += comps * 4;
    }
    return l;
}

// Two records are equal only if both are valid, so the first comparison for a sampler always fails
// and its parameters get sent.
bool GlDevice::SamplerParams::operator==(const SamplerParams& o) const {
    return valid && o.valid && std::equal(std::begin(wrap), std::end(wrap), std::begin(o.wrap)) &&
           std::equal(std::begin(border), std::end(border), std::begin(o.border)) && magFilter == o.magFilter &&
           minFilter == o.minFilter && anisotropy == o.anisotropy && lodBias == o.lodBias && minLod == o.minLod;
}

// To be called whenever other code may have changed the program, the attributes or the element
// buffer; the next draw then sends them again. The sampler caches stay, since those objects belong
// to this device alone.
void GlDevice::ForgetBindings() {
    boundAttributes_.valid = false;
    elementBound_ = false;
    programKnown_ = false;
}

// Skips glUseProgram while the program is known to be current. Without programKnown_ the
// remembered name could be stale after other code switched programs.
void GlDevice::UseProgram(unsigned program) {
    if (programKnown_ && currentProgram_ == program) return;
    glUseProgram(program);
    currentProgram_ = program;
    programKnown_ = true;
}

// The element buffer is part of the vertex array's state, so vao_ must be bound before this call,
// as PrepareDraw does.
void GlDevice::BindElementBuffer(unsigned buffer) {
    // A deleted buffer leaves the vertex array; its name may come back for another one.
    const unsigned generation = GlBufferDeleteGeneration();
    // The name alone is not enough: if buffer 7 is deleted and a new one is also named 7, only the
    // generation shows that it has to be bound again.
    if (elementBound_ && boundElementBuffer_ == buffer && elementGeneration_ == generation) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    boundElementBuffer_ = buffer;
    elementGeneration_ = generation;
    elementBound_ = true;
}

// Needs vao_ bound and the given buffer bound to GL_ARRAY_BUFFER, because glVertexAttribPointer
// stores whichever buffer is bound there. Returns at once when buffer, stride, offset, layout and
// delete generation all match the last call.
void GlDevice::BindAttributes(const Layout& layout, unsigned buffer, unsigned stride, size_t baseOffset) {
    AttributeBinding& b = boundAttributes_;
    const unsigned generation = GlBufferDeleteGeneration();
    if (b.valid && b.buffer == buffer && b.stride == stride && b.baseOffset == baseOffset &&
        b.generation == generation && b.elements == layout.elements)
        return;
    b.valid = true;
    b.buffer = buffer;
    b.stride = stride;
    b.baseOffset = baseOffset;
    b.generation = generation;
    b.elements = layout.elements;
    // Every array is switched off first, so that parts of the previous layout do not linger; a
    // disabled one reads the constant set below. kAttribTangent has to remain the highest location
    // for the loop to cover them all.
    for (unsigned i = 0; i <= kAttribTangent; ++i) glDisableVertexAttribArray(i);
    // Values of the parts the vertices lack.
    glVertexAttrib4f(kAttribPosition, 0, 0, 0, 1);
    glVertexAttrib4f(kAttribNormal, 0, 0, 0, 0);
    glVertexAttrib4f(kAttribColor, 1, 1, 1, 1);
    glVertexAttrib4f(kAttribSpecular, 0, 0, 0, 0);
    glVertexAttrib4f(kAttribTex0, 0, 0, 0, 1);
    glVertexAttrib4f(kAttribTex1, 0, 0, 0, 1);
    for (const Element& e : layout.elements) {
        glEnableVertexAttribArray(e.location);
        // With a buffer bound, the pointer argument is a byte offset: a base of 64 and an element
        // at 12 give 76. For colour words the size is GL_BGRA and not a count.
        glVertexAttribPointer(e.location, static_cast<GLint>(e.size), e.glType, e.normalized ? GL_TRUE : GL_FALSE,
                              static_cast<GLsizei>(stride), reinterpret_cast<const void*>(baseOffset + e.offset));
    }
}

// Binds the stage's texture and brings its sampler object up to date. The result is the GL target,
// which PrepareDraw turns into the texture kind of the shader key, or 0 when there is nothing to
// sample.
unsigned GlDevice::BindStageTexture(unsigned stage) {
    // Texture binds go to the active unit, so it is chosen before the store gets to bind.
    glActiveTexture(GL_TEXTURE0 + stage);
    TextureStore* store = StoreOf(textures_[stage]);
    const unsigned target = store ? store->BindForDraw() : 0;
    if (target != 0) {
        const DWORD* sp = samp_[stage];
        const GLuint sampler = samplers_[stage];
        // A sampler object stays bound to its unit, so one bind per stage is enough; later changes
        // go to the object itself.
        if (!samplerBound_[stage]) {
            glBindSampler(stage, sampler);
            samplerBound_[stage] = true;
        }
        SamplerParams p;
        p.valid = true;
        p.wrap[0] = AddressMode(sp[D3DSAMP_ADDRESSU]);
        p.wrap[1] = AddressMode(sp[D3DSAMP_ADDRESSV]);
        p.wrap[2] = AddressMode(sp[D3DSAMP_ADDRESSW]);
        ColourWordToFloats(sp[D3DSAMP_BORDERCOLOR], p.border);
        const DWORD mag = sp[D3DSAMP_MAGFILTER], min = sp[D3DSAMP_MINFILTER], mip = sp[D3DSAMP_MIPFILTER];
        const bool magLinear = mag == D3DTEXF_LINEAR || mag == D3DTEXF_ANISOTROPIC;
        const bool minLinear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
        // Mipmap filters are picked only when there is more than one level, given or generated.
        // With a missing chain GL can treat the texture as incomplete and sample black.
        const bool mips = store->LevelCount() > 1 || (store->Usage() & D3DUSAGE_AUTOGENMIPMAP);
        // Direct3D keeps the minification and mip filters apart, GL joins them. LINEAR with mip
        // POINT becomes GL_LINEAR_MIPMAP_NEAREST; LINEAR with mip NONE stays GL_LINEAR and reads
        // the top level only.
        GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
        if (mips && mip == D3DTEXF_POINT)
            minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (mips && (mip == D3DTEXF_LINEAR || mip == D3DTEXF_ANISOTROPIC))
            minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        p.magFilter = magLinear ? GL_LINEAR : GL_NEAREST;
        p.minFilter = static_cast<int>(minFilter);
        const float maxAniso = GlContextLimits().maxAnisotropy;
        // 1 means off. The requested degree counts only if a filter asks for anisotropy, and it is
        // held between 1 and the renderer's maximum.
        p.anisotropy = 1.0f;
        if (maxAniso > 1.0f && (min == D3DTEXF_ANISOTROPIC || mag == D3DTEXF_ANISOTROPIC))
            p.anisotropy = std::clamp(static_cast<float>(sp[D3DSAMP_MAXANISOTROPY]), 1.0f, maxAniso);
        // The bias is stored as float bits, the top level as a plain integer. A MAXMIPLEVEL of 2
        // gives a minimum LOD of 2, which keeps the two largest levels from being sampled.
        p.lodBias = AsFloat(sp[D3DSAMP_MIPMAPLODBIAS]);
        p.minLod = static_cast<float>(sp[D3DSAMP_MAXMIPLEVEL]);
        // The sampler objects are the device's own: what was set on them stays.
        if (!(samplerParams_[stage] == p)) {
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, p.wrap[0]);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, p.wrap[1]);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, p.wrap[2]);
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, p.border);
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, p.magFilter);
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, p.minFilter);
            // Without the extension GL does not know this parameter and would raise an error.
            if (maxAniso > 1.0f) glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, p.anisotropy);
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, p.lodBias);
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, p.minLod);
            samplerParams_[stage] = p;
        }
    }
    return target;
}

// Sends the recorded state to GL and leaves framebuffer, vertex array, textures, program and
// uniforms ready. The caller then binds its buffers and draws. False means that the context, the
// program cache or the program is not available, and nothing may be drawn.
bool GlDevice::PrepareDraw(const Layout& layout, bool pointList) {
    if (!GlContextAcquire() || !programs_) return false;
    // Runs before the buffer binds that follow, so that the delete generation they compare already
    // counts these deletions.
    GlDrainDeletes();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Has to precede the attribute and element-buffer binds, which are recorded in this vertex
    // array.
    glBindVertexArray(vao_);
    glViewport(static_cast<GLint>(viewport_.X), static_cast<GLint>(viewport_.Y),
               static_cast<GLsizei>(viewport_.Width), static_cast<GLsizei>(viewport_.Height));
    glDepthRange(viewport_.MinZ, viewport_.MaxZ);
    // The back buffer's rows run top first, as the rectangle counts them.
    if (rs_[D3DRS_SCISSORTESTENABLE] && scissorSet_) {
        glEnable(GL_SCISSOR_TEST);
        // A rectangle with x1 300 and x2 200 gets width 0, which draws nothing. A negative width
        // would be refused by GL and the previous box would stay in force.
        glScissor(static_cast<GLint>(scissor_.x1), static_cast<GLint>(scissor_.y1),
                  static_cast<GLsizei>(std::max<long>(0, static_cast<long>(scissor_.x2) - scissor_.x1)),
                  static_cast<GLsizei>(std::max<long>(0, static_cast<long>(scissor_.y2) - scissor_.y1)));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glDisable(GL_DITHER);

    // Depth.
    const bool depthBuffer = params_.EnableAutoDepthStencil != FALSE;
    // GL also writes no depth while the depth test is disabled, whatever the depth mask says.
    if (depthBuffer && rs_[D3DRS_ZENABLE] != D3DZB_FALSE) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunc(rs_[D3DRS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs_[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);

    // Fill and cull. Front faces are those clockwise on screen.
    const DWORD fill = rs_[D3DRS_FILLMODE];
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    glFrontFace(GL_CCW);  // the image is drawn upside down in GL's terms
    // The state names the faces to remove. Clockwise faces on screen are GL's front faces under
    // the setting above, so CW culls the front and CCW the back.
    if (rs_[D3DRS_CULLMODE] == D3DCULL_CW) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
    } else if (rs_[D3DRS_CULLMODE] == D3DCULL_CCW) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }

    // Blending.
    if (rs_[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        // BOTHSRCALPHA and BOTHINVSRCALPHA are single source values that fix both factors, so the
        // recorded destination factor is overridden.
        DWORD src = rs_[D3DRS_SRCBLEND], dst = rs_[D3DRS_DESTBLEND];
        if (src == D3DBLEND_BOTHSRCALPHA) {
            src = D3DBLEND_SRCALPHA;
            dst = D3DBLEND_INVSRCALPHA;
        } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
            src = D3DBLEND_INVSRCALPHA;
            dst = D3DBLEND_SRCALPHA;
        }
        // Alpha blends like colour unless the separate mode is on. The copies are taken after the
        // pairs above are resolved, so alpha gets the resolved factors.
        DWORD srcA = src, dstA = dst, opA = rs_[D3DRS_BLENDOP];
        if (rs_[D3DRS_SEPARATEALPHABLENDENABLE]) {
            srcA = rs_[D3DRS_SRCBLENDALPHA];
            dstA = rs_[D3DRS_DESTBLENDALPHA];
            opA = rs_[D3DRS_BLENDOPALPHA];
        }
        glBlendFuncSeparate(BlendFactor(src), BlendFactor(dst), BlendFactor(srcA), BlendFactor(dstA));
        glBlendEquationSeparate(BlendEquation(rs_[D3DRS_BLENDOP]), BlendEquation(opA));
        float bf[4];
        ColourWordToFloats(rs_[D3DRS_BLENDFACTOR], bf);
        glBlendColor(bf[0], bf[1], bf[2], bf[3]);
    } else {
        glDisable(GL_BLEND);
    }
    // Bit 1 is red, 2 green, 4 blue and 8 alpha: a value of 7 writes the colour and keeps the
    // stored alpha.
    const DWORD cw = rs_[D3DRS_COLORWRITEENABLE];
    glColorMask((cw & 1) ? GL_TRUE : GL_FALSE, (cw & 2) ? GL_TRUE : GL_FALSE, (cw & 4) ? GL_TRUE : GL_FALSE,
                (cw & 8) ? GL_TRUE : GL_FALSE);

    // Stencil: the plain states for clockwise faces, the CCW states for the others in two-sided mode.
    if (depthBuffer && rs_[D3DRS_STENCILENABLE]) {
        glEnable(GL_STENCIL_TEST);
        // Reference and masks are cut to the 8 bits of the stencil buffer. Both faces share them;
        // two-sided mode changes only the function and the operations.
        const GLint ref = static_cast<GLint>(rs_[D3DRS_STENCILREF] & 0xFF);
        const GLuint mask = rs_[D3DRS_STENCILMASK] & 0xFF;
        glStencilFuncSeparate(GL_FRONT, CompareFunc(rs_[D3DRS_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_FRONT, StencilOp(rs_[D3DRS_STENCILFAIL]), StencilOp(rs_[D3DRS_STENCILZFAIL]),
                            StencilOp(rs_[D3DRS_STENCILPASS]));
        if (rs_[D3DRS_TWOSIDEDSTENCILMODE]) {
            glStencilFuncSeparate(GL_BACK, CompareFunc(rs_[D3DRS_CCW_STENCILFUNC]), ref, mask);
            glStencilOpSeparate(GL_BACK, StencilOp(rs_[D3DRS_CCW_STENCILFAIL]),
                                StencilOp(rs_[D3DRS_CCW_STENCILZFAIL]), StencilOp(rs_[D3DRS_CCW_STENCILPASS]));
        } else {
            // GL keeps separate state for back faces, so one-sided mode has to copy the plain
            // states there. Otherwise the settings of an earlier two-sided draw would remain.
            glStencilFuncSeparate(GL_BACK, CompareFunc(rs_[D3DRS_STENCILFUNC]), ref, mask);
            glStencilOpSeparate(GL_BACK, StencilOp(rs_[D3DRS_STENCILFAIL]), StencilOp(rs_[D3DRS_STENCILZFAIL]),
                                StencilOp(rs_[D3DRS_STENCILPASS]));
        }
        glStencilMask(rs_[D3DRS_STENCILWRITEMASK] & 0xFF);
    } else {
        glDisable(GL_STENCIL_TEST);
    }

    // An effect takes over from here, after the common states are set. The fixed-function key, the
    // stage textures and the uniforms below are skipped.
    if (effectProgram_) {
        // The effect program changes the program and the attributes itself.
        ForgetBindings();
        return PrepareEffectDraw();
    }

    // The program for these states.
    FfpKey key;
    // The key collects what changes the shader's code; plain values such as colours and matrices
    // go in as uniforms, so changing those needs no new program.
    key.pretransformed = layout.pretransformed;
    key.lighting = rs_[D3DRS_LIGHTING] && !layout.pretransformed;
    key.specular = rs_[D3DRS_SPECULARENABLE] ? 1 : 0;
    key.localViewer = rs_[D3DRS_LOCALVIEWER] ? 1 : 0;
    key.normalize = rs_[D3DRS_NORMALIZENORMALS] ? 1 : 0;
    key.flat = rs_[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    // Points come from a point list or from point fill mode, and both need the shader to write a
    // size.
    key.pointSize = pointList || rs_[D3DRS_FILLMODE] == D3DFILL_POINT;
    key.hasColor = layout.hasColor;
    key.hasSpecular = layout.hasSpecular;
    // Material sources enter the key only for lit draws, so changing them with lighting off does
    // not ask for another program.
    if (key.lighting) {
        const bool vertexColours = rs_[D3DRS_COLORVERTEX] != 0;
        // With vertex colours switched off every source becomes 0, the material. Otherwise the
        // state's low two bits are kept.
        auto source = [&](DWORD s) -> std::uint8_t { return vertexColours ? static_cast<std::uint8_t>(s & 3) : 0; };
        key.diffuseSource = source(rs_[D3DRS_DIFFUSEMATERIALSOURCE]);
        key.ambientSource = source(rs_[D3DRS_AMBIENTMATERIALSOURCE]);
        key.specularSource = source(rs_[D3DRS_SPECULARMATERIALSOURCE]);
        key.emissiveSource = source(rs_[D3DRS_EMISSIVEMATERIALSOURCE]);
    }
    // Packs the enabled lights without gaps: with lights 0 and 5 on, it holds 0 and 5 and the
    // count is 2. The uniforms below use the same order, so slot n of the key and slot n of the
    // arrays mean the same light.
    unsigned lightIndex[kD3DMaxLights];
    unsigned lightCount = 0;
    if (key.lighting)
        for (unsigned i = 0; i < kD3DMaxLights; ++i)
            if (lightEnabled_[i]) lightIndex[lightCount++] = i;
    key.lightCount = static_cast<std::uint8_t>(lightCount);
    if (IsFfpLightSpecialisationOn()) {
        for (unsigned n = 0; n < lightCount; ++n) {
            const D3DLIGHT9& L = lights_[lightIndex[n]];
            std::uint8_t kind = kFfpLightAny;
            if (L.Type == D3DLIGHT_POINT) kind = kFfpLightPoint;
            else if (L.Type == D3DLIGHT_SPOT) kind = kFfpLightSpot;
            else if (L.Type == D3DLIGHT_DIRECTIONAL) kind = kFfpLightDirectional;
            // With both distance factors at zero the attenuation does not depend on distance, and
            // the key records that along with the light's type.
            if (kind != kFfpLightAny && L.Attenuation1 == 0.0f && L.Attenuation2 == 0.0f)
                kind |= kFfpLightConstantAttenuation;
            key.lightKinds[n] = kind;
        }
    }
    // A test that always passes needs no shader code, so it shares the program used when the alpha
    // test is off.
    if (rs_[D3DRS_ALPHATESTENABLE] && rs_[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS)
        key.alphaFunc = static_cast<std::uint8_t>(rs_[D3DRS_ALPHAFUNC]);
    unsigned stages = 0;
    // The first stage with DISABLE ends the chain, whatever follows. MODULATE, DISABLE, ADD gives
    // one stage.
    for (; stages < kFfpStages; ++stages) {
        const DWORD* t = tss_[stages];
        if (t[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        FfpStageKey& sk = key.stages[stages];
        sk.colorOp = static_cast<std::uint8_t>(t[D3DTSS_COLOROP]);
        sk.colorArg1 = static_cast<std::uint8_t>(t[D3DTSS_COLORARG1]);
        sk.colorArg2 = static_cast<std::uint8_t>(t[D3DTSS_COLORARG2]);
        sk.alphaOp = static_cast<std::uint8_t>(t[D3DTSS_ALPHAOP]);
        sk.alphaArg1 = static_cast<std::uint8_t>(t[D3DTSS_ALPHAARG1]);
        sk.alphaArg2 = static_cast<std::uint8_t>(t[D3DTSS_ALPHAARG2]);
        // The low 16 bits hold the coordinate set; the high bits hold generation flags, which are
        // masked off. Set 1 picks the second set, any other value the first.
        sk.texCoord = (t[D3DTSS_TEXCOORDINDEX] & 0xFFFF) == 1 ? 1 : 0;
        // The texture is bound while the key is built, because its kind decides which sampler type
        // the shader needs. Without a texture the kind keeps its initial value.
        const unsigned target = BindStageTexture(stages);
        if (target == GL_TEXTURE_2D) sk.tex = TexKind::Tex2D;
        else if (target == GL_TEXTURE_CUBE_MAP) sk.tex = TexKind::Cube;
        else if (target == GL_TEXTURE_3D) sk.tex = TexKind::Volume;
    }
    key.stageCount = static_cast<std::uint8_t>(stages);
    // Runs of draws share one program: the last key is checked before the cache.
    const FfpProgram* prog = lastProgram_;
    // The comparison covers the key's raw bytes, so a new field takes part without a change here.
    // If the last lookup gave no program, the cache is asked again even for an equal key.
    if (!prog || std::memcmp(&key, &lastKey_, sizeof(FfpKey)) != 0) {
        const unsigned builds = programs_->Builds();
        prog = programs_->Get(key);
        if (programs_->Builds() != builds) programKnown_ = false;  // building made another program current
        lastKey_ = key;
        lastProgram_ = prog;
    }
    if (!prog) return false;
    UseProgram(prog->program);

    // Uniforms; only values that changed since this program's last draw are sent.
    UniformShadow& shadow = prog->shadow;
    // The count is in vectors, not floats: two lights compare 2 * 4 * 4 = 32 bytes. The scalar and
    // three-component helpers work the same way.
    auto vec4s = [&](int location, const float* v, GLsizei count) {
        if (shadow.Changed(location, v, sizeof(float) * 4 * static_cast<size_t>(count)))
            glUniform4fv(location, count, v);
    };
    auto vec3s = [&](int location, const float* v, GLsizei count) {
        if (shadow.Changed(location, v, sizeof(float) * 3 * static_cast<size_t>(count)))
            glUniform3fv(location, count, v);
    };
    auto scalar = [&](int location, float v) {
        if (shadow.Changed(location, &v, sizeof(float))) glUniform1f(location, v);
    };

    // Transforms.
    D3DMATRIX worldView;
    // Direct3D multiplies row vectors, so world comes before view. Its rows in memory match the
    // columns GL expects, which is why these matrices are uploaded without transposing.
    D3DXMatrixMultiply(&worldView, &world_, &view_);
    if (shadow.Changed(prog->worldView, &worldView._11, sizeof(float) * 16))
        glUniformMatrix4fv(prog->worldView, 1, GL_FALSE, &worldView._11);
    if (shadow.Changed(prog->projection, &projection_._11, sizeof(float) * 16))
        glUniformMatrix4fv(prog->projection, 1, GL_FALSE, &projection_._11);
    D3DMATRIX inverse;
    // A matrix without an inverse, such as a scale of 0, falls back to the matrix itself, so that
    // the uniform does not get undefined values.
    if (!D3DXMatrixInverse(&inverse, nullptr, &worldView)) inverse = worldView;
    const float normal[9] = {inverse._11, inverse._12, inverse._13, inverse._21, inverse._22,
                             inverse._23, inverse._31, inverse._32, inverse._33};
    // Normals need the inverse transpose to stay perpendicular under uneven scaling: a scale of 2
    // in x multiplies a normal's x by 0.5. GL_TRUE makes GL read the nine values as rows, so the
    // inverse times a column normal gives that result.
    if (shadow.Changed(prog->normalMatrix, normal, sizeof(normal)))
        glUniformMatrix3fv(prog->normalMatrix, 1, GL_TRUE, normal);
    const float vw = static_cast<float>(viewport_.Width), vh = static_cast<float>(viewport_.Height);
    {
        const float pixel[2] = {1.0f / vw, 1.0f / vh};
        if (shadow.Changed(prog->depthPixel, pixel, sizeof(pixel))) glUniform2fv(prog->depthPixel, 1, pixel);
    }
    {
        // Screen positions (pixel centres on integers, y down) to GL's normalised coordinates.
        const float vx = static_cast<float>(viewport_.X), vy = static_cast<float>(viewport_.Y);
        // Two scales followed by two offsets. For a viewport at 0 and 800 wide, x = 0 maps to 0.5
        // * 2 / 800 - 1 = -0.99875, the centre of the first pixel, and x = 799 maps to 0.99875.
        const float map[4] = {2.0f / vw, 2.0f / vh, (0.5f - vx) * 2.0f / vw - 1.0f, (0.5f - vy) * 2.0f / vh - 1.0f};
        vec4s(prog->screenMap, map, 1);
    }
    // The bounds match the default state and the capabilities' MaxPointSize.
    scalar(prog->pointSize, std::clamp(AsFloat(rs_[D3DRS_POINTSIZE]), 1.0f, 64.0f));
    float v4[4];
    ColourWordToFloats(rs_[D3DRS_TEXTUREFACTOR], v4);
    vec4s(prog->textureFactor, v4, 1);
    {
        float constants[16];
        // The four stage constants are packed one after the other, so stage s starts at float s *
        // 4.
        for (unsigned s = 0; s < 4; ++s) ColourWordToFloats(tss_[s][D3DTSS_CONSTANT], constants + s * 4);
        vec4s(prog->stageConstant, constants, 4);
    }
    // The reference stays on the 0 to 255 scale and is not divided down to 0 to 1.
    scalar(prog->alphaRef, static_cast<float>(rs_[D3DRS_ALPHAREF] & 0xFF));

    if (key.lighting) {
        ColourWordToFloats(rs_[D3DRS_AMBIENT], v4);
        vec4s(prog->globalAmbient, v4, 1);
        SetVec4(v4, material_.Diffuse);
        vec4s(prog->matDiffuse, v4, 1);
        SetVec4(v4, material_.Ambient);
        vec4s(prog->matAmbient, v4, 1);
        SetVec4(v4, material_.Specular);
        vec4s(prog->matSpecular, v4, 1);
        SetVec4(v4, material_.Emissive);
        vec4s(prog->matEmissive, v4, 1);
        scalar(prog->matPower, material_.Power);
        // Room for eight lights: 24 is 8 times 3 floats and 32 is 8 times 4. Raising kD3DMaxLights
        // means enlarging these arrays as well.
        float pos[24] = {}, dir[24] = {}, dif[32] = {}, spe[32] = {}, amb[32] = {}, att[32] = {}, spot[32] = {};
        for (unsigned n = 0; n < lightCount; ++n) {
            const D3DLIGHT9& L = lights_[lightIndex[n]];
            // Lights are given in world space; lighting happens in view space.
            D3DVECTOR p, d;
            // A position takes the view's translation, a direction only its rotation and scale,
            // hence the two different functions.
            D3DXVec3TransformCoord(&p, &L.Position, &view_);
            D3DXVec3TransformNormal(&d, &L.Direction, &view_);
            pos[n * 3] = p.x;
            pos[n * 3 + 1] = p.y;
            pos[n * 3 + 2] = p.z;
            dir[n * 3] = d.x;
            dir[n * 3 + 1] = d.y;
            dir[n * 3 + 2] = d.z;
            SetVec4(dif + n * 4, L.Diffuse);
            SetVec4(spe + n * 4, L.Specular);
            SetVec4(amb + n * 4, L.Ambient);
            att[n * 4] = L.Attenuation0;
            att[n * 4 + 1] = L.Attenuation1;
            att[n * 4 + 2] = L.Attenuation2;
            att[n * 4 + 3] = L.Range;
            // Theta and Phi are full cone angles, so half of each is used. As cosines they can be
            // compared with a dot product in the shader: a Phi of 90 degrees gives cos 45, about
            // 0.707.
            spot[n * 4] = std::cos(L.Theta * 0.5f);
            spot[n * 4 + 1] = std::cos(L.Phi * 0.5f);
            spot[n * 4 + 2] = L.Falloff;
            spot[n * 4 + 3] = static_cast<float>(L.Type);
        }
        if (lightCount) {
            const GLsizei c = static_cast<GLsizei>(lightCount);
            vec3s(prog->lightPos, pos, c);
            vec3s(prog->lightDir, dir, c);
            vec4s(prog->lightDiffuse, dif, c);
            vec4s(prog->lightSpecular, spe, c);
            vec4s(prog->lightAmbient, amb, c);
            vec4s(prog->lightAtten, att, c);
            vec4s(prog->lightSpot, spot, c);
        }
    }
    return true;
}

// ---- draws ---------------------------------------------------------------------------

// User-memory vertices and indices go through one buffer each, given new
// storage for every draw (overwriting storage still in use would wait).
void GlDevice::Stream(unsigned target, size_t* capacity, size_t bytes, const void* data) {
    *capacity = bytes;
    // Handing over the full size with the data gives the buffer new storage, so the driver need
    // not wait for draws that still read the old one. The target must already have the right
    // buffer bound.
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) {
    GLenum mode;
    GLsizei count;
    // The arguments are checked before any GL work, so a refused draw changes nothing.
    if (!vertices || stride == 0 || !PrimitiveInfo(type, primitiveCount, &mode, &count)) return D3DERR_INVALIDCALL;
    const Layout& layout = CurrentLayout();
    if (!PrepareDraw(layout, mode == GL_POINTS)) return D3DERR_DRIVERINTERNALERROR;
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    // The data is copied here, so the caller may reuse its memory after the call. Two listed
    // triangles of 32-byte vertices send 6 * 32 = 192 bytes.
    Stream(GL_ARRAY_BUFFER, &streamVboSize_, static_cast<size_t>(count) * stride, vertices);
    // The buffer keeps its name when it gets new storage, so draws with the same layout and stride
    // in a row find the attributes already bound.
    BindAttributes(layout, streamVbo_, stride, 0);
    glDrawArrays(mode, 0, count);
    return D3D_OK;
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                         UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                         const void* vertices, UINT stride) {
    GLenum mode;
    GLsizei count;
    if (!vertices || !indices || stride == 0 || numVertices == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) ||
        !PrimitiveInfo(type, primitiveCount, &mode, &count))
        return D3DERR_INVALIDCALL;
    const Layout& layout = CurrentLayout();
    if (!PrepareDraw(layout, mode == GL_POINTS)) return D3DERR_DRIVERINTERNALERROR;
    const size_t indexSize = indexFormat == D3DFMT_INDEX16 ? 2 : 4;
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    // Indices count from the start of the caller's array, so the vertices before the minimum are
    // sent as well: minimum 10 and 20 vertices send 30.
    Stream(GL_ARRAY_BUFFER, &streamVboSize_, static_cast<size_t>(minVertexIndex + numVertices) * stride, vertices);
    BindAttributes(layout, streamVbo_, stride, 0);
    // The bind comes before the upload, because glBufferData fills whichever buffer is bound to
    // the target.
    BindElementBuffer(streamIbo_);
    Stream(GL_ELEMENT_ARRAY_BUFFER, &streamIboSize_, static_cast<size_t>(count) * indexSize, indices);
    // The end of the range is inclusive: minimum 10 and 20 vertices give 10 to 29. The check above
    // keeps numVertices from being 0, where the end would fall below the start.
    glDrawRangeElements(mode, minVertexIndex, minVertexIndex + numVertices - 1, count,
                        indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
    return D3D_OK;
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    GLenum mode;
    GLsizei count;
    if (!stream_ || streamStride_ == 0 || !PrimitiveInfo(type, primitiveCount, &mode, &count))
        return D3DERR_INVALIDCALL;
    BufferStore& vb = static_cast<GlVertexBuffer*>(stream_)->Store();
    // The last byte read must lie inside the buffer. Start 4, 6 vertices and stride 32 need (4 +
    // 6) * 32 = 320 bytes after the offset. The 64-bit arithmetic keeps large arguments from
    // wrapping round to a small sum.
    if (static_cast<std::uint64_t>(streamOffset_) + (static_cast<std::uint64_t>(startVertex) + count) * streamStride_ >
        vb.Size())
        return D3DERR_INVALIDCALL;
    const Layout& layout = CurrentLayout();
    if (!PrepareDraw(layout, mode == GL_POINTS)) return D3DERR_DRIVERINTERNALERROR;
    // Comes after PrepareDraw, which makes the context current, and before BindAttributes, which
    // needs this buffer bound and its name known.
    if (!vb.BindForDraw(GL_ARRAY_BUFFER)) return D3DERR_DRIVERINTERNALERROR;
    BindAttributes(layout, vb.GlName(), streamStride_, streamOffset_);
    // The start vertex goes into the draw call and not into the attribute offset, so draws from
    // different places in one buffer reuse the attribute bindings.
    glDrawArrays(mode, static_cast<GLint>(startVertex), count);
    return D3D_OK;
}

// Draws from the bound buffers. The caller's vertex range, the two unnamed arguments, is ignored,
// so a plain draw without a range is used.
HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertexIndex, UINT, UINT, UINT startIndex,
                                       UINT primitiveCount) {
    GLenum mode;
    GLsizei count;
    if (!stream_ || !indices_ || streamStride_ == 0 || !PrimitiveInfo(type, primitiveCount, &mode, &count))
        return D3DERR_INVALIDCALL;
    BufferStore& vb = static_cast<GlVertexBuffer*>(stream_)->Store();
    auto* ib = static_cast<GlIndexBuffer*>(indices_);
    const size_t indexSize = ib->GetFormat() == D3DFMT_INDEX16 ? 2 : 4;
    // The index range has to fit the index buffer: start 6 and 3 indices of 2 bytes need 18 bytes.
    if ((static_cast<std::uint64_t>(startIndex) + count) * indexSize > ib->Store().Size()) return D3DERR_INVALIDCALL;
    const Layout& layout = CurrentLayout();
    if (!PrepareDraw(layout, mode == GL_POINTS)) return D3DERR_DRIVERINTERNALERROR;
    if (!vb.BindForDraw(GL_ARRAY_BUFFER)) return D3DERR_DRIVERINTERNALERROR;
    BindAttributes(layout, vb.GlName(), streamStride_, streamOffset_);
    // The store binds the index buffer into the vertex array itself.
    elementBound_ = false;
    if (!ib->Store().BindForDraw(GL_ELEMENT_ARRAY_BUFFER)) return D3DERR_DRIVERINTERNALERROR;
    // The cache is filled in by hand, since the bind did not go through BindElementBuffer. It was
    // marked unknown before the bind, so a failure leaves it unknown and the next draw binds
    // again.
    boundElementBuffer_ = ib->Store().GlName();
    elementGeneration_ = GlBufferDeleteGeneration();
    elementBound_ = true;
    // The start is passed as a byte offset into the index buffer. GL adds the base vertex to each
    // index after reading it, so the attribute bindings need not move.
    glDrawElementsBaseVertex(mode, count, indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(startIndex * indexSize), baseVertexIndex);
    return D3D_OK;
}

// Draws a triangle list from GL buffers given by name. The vertices must have the format currently
// set by SetFVF or SetVertexDeclaration, starting at byte 0 of the buffer.
HRESULT GlDevice::DrawFromBuffers(unsigned vertexBuffer, unsigned indexBuffer, D3DFORMAT indexFormat, UINT stride,
                                  UINT faceStart, UINT faceCount, UINT minVertex, UINT vertexCount) {
    if (faceCount == 0 || vertexCount == 0 || stride == 0) return D3DERR_INVALIDCALL;
    const Layout& layout = CurrentLayout();
    if (!PrepareDraw(layout, false)) return D3DERR_DRIVERINTERNALERROR;
    const size_t indexSize = indexFormat == D3DFMT_INDEX16 ? 2 : 4;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    BindAttributes(layout, vertexBuffer, stride, 0);
    BindElementBuffer(indexBuffer);
    // Three indices a face: a start at face 10 with 2-byte indices gives the byte offset 10 * 3 *
    // 2 = 60. The vertex range is inclusive, hence the - 1.
    glDrawRangeElements(GL_TRIANGLES, minVertex, minVertex + vertexCount - 1, static_cast<GLsizei>(faceCount * 3),
                        indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(static_cast<size_t>(faceStart) * 3 * indexSize));
    return D3D_OK;
}

}  // namespace zgfx
