#include "platform/sys/memory_tuning.h"

#include <malloc.h>

namespace zplat {

bool KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MiB (a frame's vertex data is a few MiB) come from the
    // heap rather than their own mappings, and up to 128 MiB of free space at
    // the top of a heap is kept for the next frame.
    constexpr int kMmapThreshold = 32 * 1024 * 1024;
    constexpr int kTrimThreshold = 128 * 1024 * 1024;
    const bool mmap = mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 1;
    const bool trim = mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1;
    return mmap && trim;
#else
    return false;
#endif
}

}  // namespace zplat
