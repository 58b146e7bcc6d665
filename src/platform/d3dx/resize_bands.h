// Running the bands of a large resize side by side. The helper threads are
// kept between calls: starting and joining threads for every picture cost
// about as much as a tenth of the resize itself.
#pragma once

#include <functional>

namespace zplat {

// Runs work(i) for every i below count and returns when all have returned:
// band 0 on the calling thread, the others on kept helper threads. Where the
// kept helpers cannot be used (another thread is running bands on them, or
// this is a forked child of the process that started them, where they do not
// exist), threads are started for this call only; where no thread can be
// started, the calling thread runs the band itself. work must not throw.
void RunResizeBands(unsigned count, const std::function<void(unsigned)>& work);

// How many helper threads this process keeps (for tests): 0 before the first
// call with more than one band, and in a forked child of the process that
// started them.
unsigned KeptResizeHelpers();

}  // namespace zplat
