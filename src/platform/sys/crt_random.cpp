#include "platform/sys/crt_random.h"

#include <cstdint>

namespace zplat {
namespace {

std::uint32_t g_state = 1;

}  // namespace

int CrtRand()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

void CrtSrand(unsigned seed) { g_state = seed; }

}  // namespace zplat
