// The one OpenGL context of the process: an EGL context on Mesa's surfaceless
// platform (no window system needed), OpenGL 3.3 core profile. Every GL call
// happens on the thread that made it current first (the device's thread).
#pragma once

#include <string>
#include <thread>

namespace zgfx {

struct GlLimits {
    int maxTextureSize = 2048;
    int max3DTextureSize = 256;
    int maxCubeSize = 2048;
    float maxAnisotropy = 1.0f;  // 1 when anisotropic filtering is missing
    bool s3tc = false;           // DXT1..5 uploads
    std::string renderer;
    std::string version;
};

// Makes the context current on the calling thread, creating it on first use.
// False when EGL or OpenGL 3.3 are not available.
bool GlContextAcquire();
// True once the context has been made (on any thread; no GL call).
bool GlContextExists();
// True on the thread that owns the context.
bool GlContextIsOwnerThread();
const GlLimits& GlContextLimits();

// GL objects released on another thread are deleted later on the owner thread.
enum class GlObjectKind { Texture, Buffer };
void GlQueueDelete(GlObjectKind kind, unsigned name);
// Deletes what other threads queued (owner thread only).
void GlDrainDeletes();
// Counts deletions of buffer objects: a deleted buffer leaves the vertex array
// it was bound to, and its name can come back for a new buffer.
unsigned GlBufferDeleteGeneration();
void GlNoteBufferDeletes();

}  // namespace zgfx
