/*
 * Keeps a system-memory copy of each face and level of a texture and mirrors it into a GL texture
 * on the thread that owns the GL context. The constructor checks the request and allocates the
 * levels; Lock then hands out pointers into them and Unlock marks what was written as dirty.
 * BindForDraw creates the GL name on first use, passes dirty levels to Upload and leaves the
 * texture bound. One recursive mutex keeps writers and uploads apart: an ordinary lock holds it
 * until Unlock, while a discard lock of a dynamic one-level texture writes to a spare buffer
 * without holding it.
 */
#include "platform/gfx/gl_texture_store.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <new>

#include "platform/gfx/d3d_texture.h"
#include "platform/gfx/gl_context.h"

namespace zgfx {

// Halves the largest dimension until it reaches 1, counting the starting level too: 256x64x1 takes
// eight halvings and gives 9, and 5 goes 5, 2, 1 and gives 3. The 1u in the maximum makes all-zero
// sizes give 1.
unsigned FullMipCount(unsigned width, unsigned height, unsigned depth) {
    unsigned largest = std::max({width, height, depth, 1u});
    unsigned count = 1;
    while (largest > 1) {
        largest >>= 1;
        ++count;
    }
    return count;
}

TextureStore::TextureStore(D3DRESOURCETYPE type, D3DFORMAT format, unsigned width, unsigned height,
                           unsigned depth, unsigned levels, DWORD usage, D3DPOOL pool)
    : type_(type), format_(format), info_(TextureFormatInfo(format)), width_(width), height_(height),
      depth_(type == D3DRTYPE_VOLUMETEXTURE ? depth : 1), levels_(levels), usage_(usage), pool_(pool) {
    // Each early return leaves valid_ false, which is how a refused request is reported. At and
    // BindForDraw test that flag, so an invalid store can't be locked or drawn.
    if (!info_.supported || width == 0 || height == 0 || depth_ == 0) return;
    const GlLimits& lim = GlContextLimits();
    const unsigned maxSize = static_cast<unsigned>(type == D3DRTYPE_VOLUMETEXTURE ? lim.max3DTextureSize
                                                   : type == D3DRTYPE_CUBETEXTURE ? lim.maxCubeSize
                                                                                   : lim.maxTextureSize);
    if (width > maxSize || height > maxSize || depth_ > maxSize) return;
    if (type == D3DRTYPE_CUBETEXTURE && width != height) return;
    if (info_.compressed && type == D3DRTYPE_VOLUMETEXTURE) return;
    const unsigned full = FullMipCount(width, height, depth_);
    // With automatic mipmaps only level 0 is kept in memory, so LevelCount reports 1 and GL builds
    // the smaller levels after an upload. Otherwise 0 asks for the full chain and larger requests
    // are cut to it: 20 levels for a 256x256 texture become 9.
    if (usage & D3DUSAGE_AUTOGENMIPMAP) levels_ = 1;
    else if (levels_ == 0 || levels_ > full) levels_ = full;
    try {
        store_.resize(static_cast<size_t>(Faces()) * levels_);
        for (unsigned f = 0; f < Faces(); ++f) {
            for (unsigned l = 0; l < levels_; ++l) {
                Level& lv = store_[f * levels_ + l];
                lv.rowPitch = RowPitch(info_, LevelWidth(l));
                // Compressed formats store rows of blocks, so the slice size comes from RowCount
                // and not from the height in texels.
                lv.slicePitch = lv.rowPitch * RowCount(info_, LevelHeight(l));
                lv.bits.assign(static_cast<size_t>(lv.slicePitch) * LevelDepth(l), 0);
            }
        }
    } catch (const std::bad_alloc&) {
        // Drops the levels allocated before memory ran out, so a half-built store holds nothing.
        store_.clear();
        return;
    }
    valid_ = true;
}

// The last reference may go on a thread without the GL context, so the name is queued for
// deletion. It is still 0 if the texture was never bound for drawing.
TextureStore::~TextureStore() { GlQueueDelete(GlObjectKind::Texture, glName_); }

// Each level halves the size, but no side drops below 1: a 256x4 texture has a level 4 of 16x1.
unsigned TextureStore::LevelWidth(unsigned level) const { return std::max(1u, width_ >> level); }
unsigned TextureStore::LevelHeight(unsigned level) const { return std::max(1u, height_ >> level); }
unsigned TextureStore::LevelDepth(unsigned level) const { return std::max(1u, depth_ >> level); }

// The bounds check that Lock and Unlock rely on. In a cube texture with 4 levels, face 2 level 1
// is entry 2 * 4 + 1 = 9.
TextureStore::Level* TextureStore::At(unsigned face, unsigned level) {
    if (!valid_ || face >= Faces() || level >= levels_) return nullptr;
    return &store_[face * levels_ + level];
}

HRESULT TextureStore::Lock(unsigned face, unsigned level, const D3DBOX* area, DWORD flags, void** bits,
                           int* rowPitch, int* slicePitch) {
    if (!bits) return D3DERR_INVALIDCALL;
    *bits = nullptr;
    Level* lv = At(face, level);
    if (!lv) return D3DERR_INVALIDCALL;
    unsigned x = 0, y = 0, z = 0;
    if (area) {
        // Right, Bottom and Back are exclusive, so an empty or reversed box is refused, as is one
        // that passes the level's edge.
        if (area->Left >= area->Right || area->Top >= area->Bottom || area->Right > LevelWidth(level) ||
            area->Bottom > LevelHeight(level) || area->Front >= area->Back || area->Back > LevelDepth(level))
            return D3DERR_INVALIDCALL;
        x = area->Left;
        y = area->Top;
        z = area->Front;
        if (info_.compressed) {
            // A compressed lock has to start on a 4x4 block. The offsets then count blocks: Left 8
            // and Top 4 become column 2 and block row 1, matching a rowPitch that covers one row
            // of blocks.
            if ((x % 4) || (y % 4)) return D3DERR_INVALIDCALL;
            x /= 4;
            y /= 4;
        }
    }
    // The spare buffer suits only callers that give up the old contents, since it holds zeros or
    // an earlier frame. A read-only lock needs the current pixels and so takes the ordinary path.
    const bool spare = (flags & D3DLOCK_DISCARD) && !(flags & D3DLOCK_READONLY) && (usage_ & D3DUSAGE_DYNAMIC) &&
                       type_ == D3DRTYPE_TEXTURE && levels_ == 1 && !info_.compressed;
    // Waits while an upload runs or another thread holds an ordinary lock on any level of this
    // texture. The same thread may lock several levels, each adding one count to the recursive
    // mutex.
    mutex_.lock();
    // A second lock of the same level is refused, and the count just taken is given back so that
    // the first lock's Unlock still balances.
    if (lv->locked) {
        mutex_.unlock();
        return D3DERR_INVALIDCALL;
    }
    if (spare && spare_.size() != lv->bits.size()) {
        try {
            spare_.assign(lv->bits.size(), 0);
        } catch (const std::bad_alloc&) {
            spare_.clear();  // locked the ordinary way
        }
    }
    // Sizes differ only if the allocation failed; the lock then uses the level's own buffer and
    // keeps the mutex.
    const bool useSpare = spare && spare_.size() == lv->bits.size();
    lv->locked = true;
    lv->lockWrites = (flags & D3DLOCK_READONLY) == 0;
    lv->lockOwner = std::this_thread::get_id();
    *bits = (useSpare ? spare_.data() : lv->bits.data()) + static_cast<size_t>(z) * lv->slicePitch +
            static_cast<size_t>(y) * lv->rowPitch + static_cast<size_t>(x) * info_.bytesPerUnit;
    if (rowPitch) *rowPitch = static_cast<int>(lv->rowPitch);
    if (slicePitch) *slicePitch = static_cast<int>(lv->slicePitch);
    if (useSpare) {
        // Unlock recognises a spare lock by this thread id, so it is set before the mutex is
        // released.
        spareOwner_ = std::this_thread::get_id();
        mutex_.unlock();
        return D3D_OK;
    }
    return D3D_OK;  // the mutex stays held until Unlock
}

HRESULT TextureStore::Unlock(unsigned face, unsigned level) {
    Level* lv = At(face, level);
    if (!lv) return D3DERR_INVALIDCALL;
    // This test comes before the try_lock path because a spare lock left no mutex count behind for
    // Unlock to release.
    if (spareOwner_.load() == std::this_thread::get_id()) {
        // The written buffer becomes the level's, once an upload of the old one is done.
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        // The swap exchanges the vectors' storage without copying pixels. Both have the same size,
        // so the level keeps its layout and the old buffer serves the next discard lock.
        lv->bits.swap(spare_);
        lv->locked = false;
        lv->dirty = true;
        anyDirty_ = true;
        spareOwner_ = std::thread::id();
        return D3D_OK;
    }
    // Only the locking thread holds the mutex; any other caller is refused.
    if (!mutex_.try_lock()) return D3DERR_INVALIDCALL;
    // try_lock also succeeds when nobody holds the mutex, so the level's own record decides
    // whether this thread really locked it.
    if (!lv->locked || lv->lockOwner != std::this_thread::get_id()) {
        mutex_.unlock();
        return D3DERR_INVALIDCALL;
    }
    lv->locked = false;
    // A read-only lock leaves the level clean and causes no upload.
    if (lv->lockWrites) {
        lv->dirty = true;
        anyDirty_ = true;
    }
    mutex_.unlock();  // the try_lock above
    mutex_.unlock();  // the Lock
    return D3D_OK;
}

static GLenum GlTarget(D3DRESOURCETYPE type) {
    return type == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : type == D3DRTYPE_VOLUMETEXTURE ? GL_TEXTURE_3D
                                                                                                : GL_TEXTURE_2D;
}

// Sends one whole level to the bound texture, even if only part of it was locked. With allocate
// the call also creates the level's GL storage; later calls replace the pixels in place. The
// caller holds the mutex, so the bits can't change during the call.
void TextureStore::Upload(unsigned face, unsigned level, Level& l, bool allocate) {
    // GL numbers the cube faces consecutively from POSITIVE_X, so face 2 is the third face target.
    // Binding uses GL_TEXTURE_CUBE_MAP instead.
    const GLenum target = type_ == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GlTarget(type_);
    const GLsizei w = static_cast<GLsizei>(LevelWidth(level));
    const GLsizei h = static_cast<GLsizei>(LevelHeight(level));
    const GLsizei d = static_cast<GLsizei>(LevelDepth(level));
    const GLint lvl = static_cast<GLint>(level);
    if (info_.compressed) {
        const GLsizei size = static_cast<GLsizei>(l.bits.size());
        if (allocate) glCompressedTexImage2D(target, lvl, info_.internalFormat, w, h, 0, size, l.bits.data());
        else glCompressedTexSubImage2D(target, lvl, 0, 0, w, h, info_.internalFormat, size, l.bits.data());
    } else if (type_ == D3DRTYPE_VOLUMETEXTURE) {
        if (allocate)
            glTexImage3D(target, lvl, static_cast<GLint>(info_.internalFormat), w, h, d, 0, info_.uploadFormat,
                         info_.uploadType, l.bits.data());
        else
            glTexSubImage3D(target, lvl, 0, 0, 0, w, h, d, info_.uploadFormat, info_.uploadType, l.bits.data());
    } else {
        if (allocate)
            glTexImage2D(target, lvl, static_cast<GLint>(info_.internalFormat), w, h, 0, info_.uploadFormat,
                         info_.uploadType, l.bits.data());
        else
            glTexSubImage2D(target, lvl, 0, 0, w, h, info_.uploadFormat, info_.uploadType, l.bits.data());
    }
    l.dirty = false;
    uploads_.fetch_add(1, std::memory_order_relaxed);
}

unsigned TextureStore::BindForDraw() {
    // GL calls need the context's own thread; any other caller gets 0 and nothing is bound.
    if (!valid_ || !GlContextIsOwnerThread()) return 0;
    const GLenum target = GlTarget(type_);
    if (glName_ == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glName_ = name;
        glBindTexture(target, name);
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        const bool autogen = (usage_ & D3DUSAGE_AUTOGENMIPMAP) != 0;
        // GL treats a mipmapped texture as incomplete if a level up to MAX_LEVEL is absent, so 3
        // stored levels set it to 2. With automatic mipmaps 1000, GL's default, leaves the
        // generated chain usable.
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL,
                        autogen ? 1000 : static_cast<GLint>(levels_) - 1);
        const GLint swizzle[4] = {info_.swizzle[0], info_.swizzle[1], info_.swizzle[2], info_.swizzle[3]};
        glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    } else {
        glBindTexture(target, glName_);
    }
    if (anyDirty_) {
        // Waits for an ordinary lock held by another thread to end, so a half-written level isn't
        // uploaded.
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        const bool allocate = !glAllocated_;
        for (unsigned f = 0; f < Faces(); ++f)
            for (unsigned l = 0; l < levels_; ++l) {
                Level& lv = store_[f * levels_ + l];
                // The first pass uploads every level, dirty or not, because each still needs its
                // GL storage.
                if (lv.dirty || allocate) Upload(f, l, lv, allocate);
            }
        glAllocated_ = true;
        anyDirty_ = false;
        // Runs after level 0 is uploaded, since the smaller levels are computed from it.
        if (usage_ & D3DUSAGE_AUTOGENMIPMAP) glGenerateMipmap(target);
    }
    return target;
}

TextureStore* StoreOf(IDirect3DBaseTexture9* texture) {
    if (!texture) return nullptr;
    // A cross-cast: the interface and TextureStoreAccess are separate bases of the texture object,
    // so only a runtime cast gets from one to the other.
    auto* access = dynamic_cast<TextureStoreAccess*>(texture);
    return access ? &access->Store() : nullptr;
}

}  // namespace zgfx
