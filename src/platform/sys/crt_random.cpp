/*
 * Produces pseudo-random numbers from a 32-bit state, held either in g_state or in the object
 * t_own points to on the calling thread. Drawing, seeding and state access all choose between the
 * two in the same way. The objects chain through m_previous, so they must be destroyed in reverse
 * order, on the thread that made them.
 */
#include "platform/sys/crt_random.h"

namespace zplat {
namespace {

std::uint32_t g_state = 1;
thread_local CrtSequenceOfThisThread* t_own = nullptr;

// Wraps modulo 2^32. State 1 becomes 2745024, whose upper bits give 41 as the first number.
std::uint32_t Next(std::uint32_t state) { return state * 214013u + 2531011u; }

}  // namespace

int CrtRand()
{
    if (CrtSequenceOfThisThread* own = t_own) {
        if (!own->m_seeded)
            own->m_drewFirst = true;
        own->m_used = true;
        own->m_state = Next(own->m_state);
        return static_cast<int>((own->m_state >> 16) & 0x7FFFu);
    }
    g_state = Next(g_state);
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

void CrtSrand(unsigned seed)
{
    if (CrtSequenceOfThisThread* own = t_own) {
        own->m_seeded = true;
        own->m_used = true;
        own->m_state = seed;
        return;
    }
    g_state = seed;
}

std::uint32_t CrtRandomState() { return t_own ? t_own->m_state : g_state; }

// Leaves an object's notes alone: setting the state counts neither as use nor as seeding.
void SetCrtRandomState(std::uint32_t state)
{
    if (t_own)
        t_own->m_state = state;
    else
        g_state = state;
}

CrtSequenceOfThisThread::CrtSequenceOfThisThread() : m_previous(t_own) { t_own = this; }

CrtSequenceOfThisThread::~CrtSequenceOfThisThread() { t_own = m_previous; }

// Clears only the notes; m_state stays, so the numbers continue where they were.
void CrtSequenceOfThisThread::Restart()
{
    m_used = false;
    m_seeded = false;
    m_drewFirst = false;
}

}  // namespace zplat
