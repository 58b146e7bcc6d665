/*
 * Connects the Direct3D-style texture calls to TextureStore and implements the memory behind
 * vertex and index buffers. Texture locks are turned into a face, a level and an optional box, and
 * the store does the range checks and the locking. BufferStore is simpler: Lock and Unlock hold
 * its mutex just long enough to update flags, and BindForDraw uploads the whole buffer when it is
 * dirty. GL calls are made on the context's thread.
 */
#include "platform/gfx/gl_textures.h"

#include <epoxy/gl.h>

#include <new>

#include "platform/gfx/gl_context.h"

namespace zgfx {
namespace {

// Shared by the 2D and cube textures. The callers check level and desc first, as nothing is
// checked here.
void FillSurfaceDesc(TextureStore& s, UINT level, D3DSURFACE_DESC* desc) {
    desc->Format = s.Format();
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = s.Usage();
    desc->Pool = s.Pool();
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = s.LevelWidth(level);
    desc->Height = s.LevelHeight(level);
}

// Turns a signed rectangle into the unsigned box that TextureStore::Lock expects. A null area
// stays null and so locks the whole level.
HRESULT LockArea(TextureStore& s, unsigned face, UINT level, D3DLOCKED_RECT* locked, const D3DLOCK_AREA* area,
                 DWORD flags) {
    if (!locked) return D3DERR_INVALIDCALL;
    D3DBOX box{};
    const D3DBOX* boxPtr = nullptr;
    if (area) {
        // Negative edges are refused before the casts, which would turn -1 into 4294967295.
        if (area->left < 0 || area->top < 0 || area->right < 0 || area->bottom < 0) return D3DERR_INVALIDCALL;
        // Front 0 and Back 1 select the single slice of a flat level, which passes the store's
        // check for a non-empty depth.
        box = {static_cast<UINT>(area->left), static_cast<UINT>(area->top), static_cast<UINT>(area->right),
               static_cast<UINT>(area->bottom), 0, 1};
        boxPtr = &box;
    }
    int slice = 0;
    return s.Lock(face, level, boxPtr, flags, &locked->pBits, &locked->Pitch, &slice);
}

}  // namespace

HRESULT GlTexture2D::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= store_.LevelCount()) return D3DERR_INVALIDCALL;
    FillSurfaceDesc(store_, level, desc);
    return D3D_OK;
}

HRESULT GlTexture2D::LockRect(UINT level, D3DLOCKED_RECT* locked, const D3DLOCK_AREA* area, DWORD flags) {
    return LockArea(store_, 0, level, locked, area, flags);
}

HRESULT GlCubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= store_.LevelCount()) return D3DERR_INVALIDCALL;
    FillSurfaceDesc(store_, level, desc);
    return D3D_OK;
}

HRESULT GlCubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked,
                                const D3DLOCK_AREA* area, DWORD flags) {
    // The face isn't checked here; the store refuses a value of 6 or more.
    return LockArea(store_, face, level, locked, area, flags);
}

HRESULT GlVolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) {
    if (!desc || level >= store_.LevelCount()) return D3DERR_INVALIDCALL;
    desc->Format = store_.Format();
    desc->Type = D3DRTYPE_VOLUME;
    desc->Usage = store_.Usage();
    desc->Pool = store_.Pool();
    desc->Width = store_.LevelWidth(level);
    desc->Height = store_.LevelHeight(level);
    desc->Depth = store_.LevelDepth(level);
    return D3D_OK;
}

HRESULT GlVolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
    // Checked first because the next line takes the addresses of its members. The box is already
    // unsigned and passes through unchanged.
    if (!locked) return D3DERR_INVALIDCALL;
    return store_.Lock(0, level, box, flags, &locked->pBits, &locked->RowPitch, &locked->SlicePitch);
}

BufferStore::BufferStore(unsigned size) {
    // A zero size leaves the store invalid, and Lock and BindForDraw then refuse it.
    if (size == 0) return;
    try {
        bits_.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    valid_ = true;
}

BufferStore::~BufferStore() { GlQueueDelete(GlObjectKind::Buffer, glName_); }

HRESULT BufferStore::Lock(unsigned offset, unsigned size, void** data, DWORD flags) {
    if (!data || !valid_) return D3DERR_INVALIDCALL;
    *data = nullptr;
    // Offset 0 with size 0 means the whole buffer.
    if (size == 0 && offset == 0) size = Size();
    // Subtracting avoids the overflow that offset + size could have. In a 256-byte buffer, offset
    // 200 leaves 56, so a size of 57 is refused.
    if (offset > Size() || size > Size() - offset) return D3DERR_INVALIDCALL;
    std::lock_guard<std::mutex> guard(mutex_);
    // One lock at a time, whichever range it covers. The mutex is released on return, so this flag
    // is what marks the buffer as in use.
    if (locked_) return D3DERR_INVALIDCALL;
    locked_ = true;
    lockWrites_ = (flags & D3DLOCK_READONLY) == 0;
    *data = bits_.data() + offset;
    return D3D_OK;
}

HRESULT BufferStore::Unlock() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    // Read-only locks leave the GL copy as it is.
    if (lockWrites_) dirty_ = true;
    return D3D_OK;
}

bool BufferStore::BindForDraw(unsigned target) {
    if (!valid_ || !GlContextIsOwnerThread()) return false;
    if (glName_ == 0) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        glName_ = name;
    }
    glBindBuffer(target, glName_);
    std::lock_guard<std::mutex> guard(mutex_);
    // The flag starts true, so the first bind also creates the GL storage. Each later upload
    // replaces the full contents, however small the locked range was.
    if (dirty_) {
        glBufferData(target, static_cast<GLsizeiptr>(bits_.size()), bits_.data(), GL_STATIC_DRAW);
        dirty_ = false;
    }
    return true;
}

}  // namespace zgfx
