/*
 * Implements auto-reset events on one shared mutex and condition variable. Set raises a flag and
 * wakes the waiters; WaitForAny scans its list under the lock, clears the first raised flag it
 * finds and returns that position, so one Set releases at most one waiter.
 */
#include "platform/media/ds_event.h"

#include <chrono>

namespace zplat::ds {
namespace {
// One lock and one condition for all events: a waiter may wait on several at once.
std::mutex& EventLock()
{
    static std::mutex m;
    return m;
}
std::condition_variable& EventCondition()
{
    static std::condition_variable c;
    return c;
}
}  // namespace

void AutoResetEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(EventLock());
        m_signalled = true;
    }
    // Every waiter shares the condition, so waking just one could pick a thread that waits for
    // other events.
    EventCondition().notify_all();
}

void AutoResetEvent::Reset()
{
    std::lock_guard<std::mutex> lock(EventLock());
    m_signalled = false;
}

bool AutoResetEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(EventLock());
    return m_signalled;
}

std::uint32_t WaitForAny(std::initializer_list<AutoResetEvent*> events, std::uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(EventLock());
    auto firstSignalled = [&]() -> int {
        int i = 0;
        for (AutoResetEvent* e : events) {
            // Null entries are skipped but still counted: {nullptr, &b} with b set gives 1.
            if (e && e->m_signalled) return i;
            ++i;
        }
        return -1;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int i = firstSignalled();
        if (i >= 0) {
            (*(events.begin() + i))->m_signalled = false;
            return WAIT_OBJECT_0 + static_cast<std::uint32_t>(i);
        }
        if (timeoutMs == INFINITE_WAIT) {
            EventCondition().wait(lock);
        } else if (EventCondition().wait_until(lock, deadline) == std::cv_status::timeout) {
            // A Set may arrive between the timeout and retaking the lock, so look once more.
            const int j = firstSignalled();
            if (j < 0) return WAIT_TIMEOUT;
            (*(events.begin() + j))->m_signalled = false;
            return WAIT_OBJECT_0 + static_cast<std::uint32_t>(j);
        }
    }
}

}  // namespace zplat::ds
