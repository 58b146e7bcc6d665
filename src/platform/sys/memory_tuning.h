#pragma once
// How the C library's allocator treats the large buffers the software
// rasterizer takes and frees on every draw.

namespace zplat {

// Large blocks are kept and reused instead of being handed back to the kernel
// after each draw and faulted in again on the next (run once, at start-up,
// before any thread starts). True when the allocator took the settings.
bool KeepFreedMemoryForReuse();

}  // namespace zplat
