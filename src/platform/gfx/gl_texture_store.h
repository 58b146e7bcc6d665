// The memory and GL object behind a texture of any kind. Every level (and cube
// face) keeps its pixels here; locks from any thread write them under the
// store's mutex and mark them changed; the device's thread uploads changed
// levels before it samples the texture.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gfx/d3d_types.h"
#include "platform/gfx/format_info.h"

class IDirect3DBaseTexture9;

namespace zgfx {

class TextureStore {
public:
    TextureStore(D3DRESOURCETYPE type, D3DFORMAT format, unsigned width, unsigned height, unsigned depth,
                 unsigned levels, DWORD usage, D3DPOOL pool);
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // False when the format or sizes were refused or memory ran out.
    bool Valid() const { return valid_; }
    D3DRESOURCETYPE Type() const { return type_; }
    D3DFORMAT Format() const { return format_; }
    unsigned LevelCount() const { return levels_; }
    unsigned LevelWidth(unsigned level) const;
    unsigned LevelHeight(unsigned level) const;
    unsigned LevelDepth(unsigned level) const;
    DWORD Usage() const { return usage_; }
    D3DPOOL Pool() const { return pool_; }

    // x, y, z and the sizes are in texels; a null area means the whole level.
    HRESULT Lock(unsigned face, unsigned level, const D3DBOX* area, DWORD flags, void** bits, int* rowPitch,
                 int* slicePitch);
    HRESULT Unlock(unsigned face, unsigned level);

    // Device thread: creates the GL texture when needed, uploads changed levels
    // and binds it on the active texture unit. Returns the GL target (0 on failure).
    unsigned BindForDraw();
    // Level uploads to GL so far (statistics: a movie's frames that reached the device).
    unsigned long UploadCount() const { return uploads_.load(std::memory_order_relaxed); }

private:
    struct Level {
        std::vector<std::uint8_t> bits;
        unsigned rowPitch = 0;
        unsigned slicePitch = 0;
        bool dirty = true;
        bool locked = false;
        bool lockWrites = false;
        std::thread::id lockOwner;
    };

    unsigned Faces() const { return type_ == D3DRTYPE_CUBETEXTURE ? 6u : 1u; }
    Level* At(unsigned face, unsigned level);
    void Upload(unsigned face, unsigned level, Level& l, bool allocate);

    D3DRESOURCETYPE type_;
    D3DFORMAT format_;
    FormatInfo info_;
    unsigned width_, height_, depth_, levels_;
    DWORD usage_;
    D3DPOOL pool_;
    bool valid_ = false;
    std::atomic<bool> anyDirty_{true};
    std::atomic<unsigned long> uploads_{0};
    std::recursive_mutex mutex_;
    std::vector<Level> store_;  // face-major: face * levels + level
    // A DISCARD lock of a one-level dynamic 2D texture (a movie's) hands out this
    // second buffer instead of the level's, without holding the mutex: the device
    // thread uploads the last frame meanwhile instead of waiting for the next one.
    // The unlock makes it the level's buffer and keeps the old one for the next lock.
    std::vector<std::uint8_t> spare_;
    std::atomic<std::thread::id> spareOwner_{};
    unsigned glName_ = 0;
    bool glAllocated_ = false;
};

// Implemented by every texture object of the device, so the device reaches the store.
class TextureStoreAccess {
public:
    virtual TextureStore& Store() = 0;

protected:
    ~TextureStoreAccess() = default;
};

// The store behind a texture handed to the device; null for foreign objects.
TextureStore* StoreOf(IDirect3DBaseTexture9* texture);

unsigned FullMipCount(unsigned width, unsigned height, unsigned depth);

}  // namespace zgfx
