#pragma once
// The process's one pseudo-random sequence, with the shape of the classic C
// runtime generator: state = state * 214013 + 2531011, each value is
// (state >> 16) & 0x7FFF (0..32767). The state starts as if seeded with 1.
// Not thread-safe: the main thread draws all numbers, so that rebuilt
// geometry repeats exactly. A worker thread that builds geometry draws from
// a sequence of its own (CrtSequenceOfThisThread) and never touches it.

#include <cstdint>

namespace zplat {

constexpr int kCrtRandMax = 0x7FFF;

// The next value, 0..32767.
int CrtRand();

// Restarts the sequence from seed.
void CrtSrand(unsigned seed);

// The state of the calling thread's sequence, and setting it back: for work
// done apart that must leave the sequence as doing it in place would have.
std::uint32_t CrtRandomState();
void SetCrtRandomState(std::uint32_t state);

// While one lives, the calling thread draws from a sequence of its own (the
// process's sequence is left alone). It notes, since the last Restart, whether
// the sequence was used at all, and whether a number was drawn before the
// first CrtSrand: a piece of work that did so depends on what the work before
// it left, and cannot be done apart.
class CrtSequenceOfThisThread
{
public:
    CrtSequenceOfThisThread();
    ~CrtSequenceOfThisThread();
    CrtSequenceOfThisThread(const CrtSequenceOfThisThread&) = delete;
    CrtSequenceOfThisThread& operator=(const CrtSequenceOfThisThread&) = delete;

    void Restart();
    bool Used() const { return m_used; }
    bool DrewBeforeSeeding() const { return m_drewFirst; }
    std::uint32_t State() const { return m_state; }

private:
    friend int CrtRand();
    friend void CrtSrand(unsigned seed);
    friend std::uint32_t CrtRandomState();
    friend void SetCrtRandomState(std::uint32_t state);
    std::uint32_t m_state = 1;
    bool m_used = false;
    bool m_seeded = false;
    bool m_drewFirst = false;
    CrtSequenceOfThisThread* m_previous = nullptr;
};

}  // namespace zplat
