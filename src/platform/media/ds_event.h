#pragma once
// Auto-reset events and a wait for the first of several, with a timeout in ms:
// a set event wakes one waiter and resets itself as that waiter returns.
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>

namespace zplat::ds {

constexpr std::uint32_t WAIT_OBJECT_0 = 0;
constexpr std::uint32_t WAIT_TIMEOUT = 258;
constexpr std::uint32_t INFINITE_WAIT = 0xFFFFFFFFu;

class AutoResetEvent {
public:
    AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;
    void Set();
    void Reset();
    bool IsSet() const;
private:
    friend std::uint32_t WaitForAny(std::initializer_list<AutoResetEvent*>, std::uint32_t);
    bool m_signalled = false;  // guarded by the shared event lock
};

// WAIT_OBJECT_0 + index of the first signalled event (the lowest index wins and
// is reset), or WAIT_TIMEOUT after timeoutMs.
std::uint32_t WaitForAny(std::initializer_list<AutoResetEvent*> events, std::uint32_t timeoutMs);

}  // namespace zplat::ds
