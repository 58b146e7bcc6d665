// The device's texture and buffer objects over TextureStore and GL buffers.
#pragma once

#include <mutex>
#include <vector>

#include "platform/gfx/d3d_device.h"
#include "platform/gfx/gl_texture_store.h"

namespace zgfx {

// A flat texture whose calls go to its store with face 0. The second base lets StoreOf reach that
// store from a plain interface pointer.
class GlTexture2D final : public RefCounted<IDirect3DTexture9>, public TextureStoreAccess {
public:
    // A refused format or size doesn't show here; the creator has to ask Store().Valid(). Depth is
    // fixed at 1.
    GlTexture2D(unsigned w, unsigned h, unsigned levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : store_(D3DRTYPE_TEXTURE, format, w, h, 1, levels, usage, pool) {}
    TextureStore& Store() override { return store_; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    // The count after the store's adjustment: a request for 0 levels reports the full chain, and
    // automatic mipmaps report 1.
    DWORD GetLevelCount() override { return store_.LevelCount(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const D3DLOCK_AREA* area, DWORD flags) override;
    // Has to run on the thread that called LockRect, since the store refuses other threads.
    HRESULT UnlockRect(UINT level) override { return store_.Unlock(0, level); }

private:
    TextureStore store_;
};

// Six square faces in one store, each with its own chain of levels, so locks name a face as well
// as a level.
class GlCubeTexture final : public RefCounted<IDirect3DCubeTexture9>, public TextureStoreAccess {
public:
    // The edge serves as both width and height, which meets the store's rule that cube faces are
    // square.
    GlCubeTexture(unsigned edge, unsigned levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : store_(D3DRTYPE_CUBETEXTURE, format, edge, edge, 1, levels, usage, pool) {}
    TextureStore& Store() override { return store_; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return store_.LevelCount(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const D3DLOCK_AREA* area,
                     DWORD flags) override;
    // Face and level must match the LockRect call, because each pair has its own lock record.
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override { return store_.Unlock(face, level); }

private:
    TextureStore store_;
};

// A texture with depth, locked by box instead of rectangle. Depth halves from level to level along
// with width and height.
class GlVolumeTexture final : public RefCounted<IDirect3DVolumeTexture9>, public TextureStoreAccess {
public:
    // The store refuses block-compressed formats for this type, so Valid() is false for them.
    GlVolumeTexture(unsigned w, unsigned h, unsigned d, unsigned levels, DWORD usage, D3DFORMAT format,
                    D3DPOOL pool)
        : store_(D3DRTYPE_VOLUMETEXTURE, format, w, h, d, levels, usage, pool) {}
    TextureStore& Store() override { return store_; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
    DWORD GetLevelCount() override { return store_.LevelCount(); }
    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
    // The box isn't needed again: the lock record belongs to the whole level.
    HRESULT UnlockBox(UINT level) override { return store_.Unlock(0, level); }

private:
    TextureStore store_;
};

// Vertex and index data: memory locked from any thread, uploaded to a GL
// buffer by the device's thread when it draws from it.
class BufferStore {
public:
    explicit BufferStore(unsigned size);
    ~BufferStore();
    bool Valid() const { return valid_; }
    // The size in bytes, and 0 if the allocation failed.
    unsigned Size() const { return static_cast<unsigned>(bits_.size()); }
    // The pointer stays usable after the call returns because bits_ is never resized after
    // construction.
    HRESULT Lock(unsigned offset, unsigned size, void** data, DWORD flags);
    HRESULT Unlock();
    // Device thread: binds the GL buffer on target after uploading changes.
    bool BindForDraw(unsigned target);
    // The GL buffer's name (0 before the first draw).
    unsigned GlName() const { return glName_; }

private:
    std::vector<unsigned char> bits_;
    bool valid_ = false;
    // True from the start, so the first draw uploads even a buffer that was never locked.
    bool dirty_ = true;
    bool locked_ = false;
    // Remembers between Lock and Unlock whether the caller may have written.
    bool lockWrites_ = false;
    // Guards the flags and the upload, but isn't held while a caller writes through the pointer.
    std::mutex mutex_;
    unsigned glName_ = 0;
};

// Adds only the interface to BufferStore, which does the checking and locking.
class GlVertexBuffer final : public RefCounted<IDirect3DVertexBuffer9> {
public:
    explicit GlVertexBuffer(unsigned size) : store_(size) {}
    // Gives the device the GL side of the buffer, which the interface doesn't offer.
    BufferStore& Store() { return store_; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        return store_.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return store_.Unlock(); }
    UINT GetSize() override { return store_.Size(); }

private:
    BufferStore store_;
};

class GlIndexBuffer final : public RefCounted<IDirect3DIndexBuffer9> {
public:
    // The format is only kept for GetFormat; the size is in bytes, not in indices.
    GlIndexBuffer(unsigned size, D3DFORMAT format) : store_(size), format_(format) {}
    BufferStore& Store() { return store_; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        return store_.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return store_.Unlock(); }
    UINT GetSize() override { return store_.Size(); }
    D3DFORMAT GetFormat() override { return format_; }

private:
    BufferStore store_;
    D3DFORMAT format_;
};

}  // namespace zgfx
