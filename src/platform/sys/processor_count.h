#pragma once
// How many processors this process may run on (its affinity mask: a run
// pinned to two cores counts two), at least 1.

namespace zplat {

unsigned UsableProcessorCount();

}  // namespace zplat
