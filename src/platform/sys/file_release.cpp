#include "platform/sys/file_release.h"

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zplat {
namespace {

// More waiting closes than this means the helper cannot keep up; the saving
// thread then closes for itself rather than holding ever more descriptors.
constexpr std::size_t kMaxWaiting = 64;

class Releaser
{
public:
    // False when the descriptor was not taken (closed by the caller instead).
    bool Take(int fd)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_waiting.size() >= kMaxWaiting)
            return false;
        if (!m_started) {
            try {
                std::thread(&Releaser::Run, this).detach();
            } catch (...) {
                return false;
            }
            m_started = true;
        }
        m_waiting.push_back(fd);
        m_wake.notify_one();
        return true;
    }

    void WaitUntilIdle()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return m_waiting.empty() && !m_closing; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_waiting.empty(); });
            const int fd = m_waiting.front();
            m_waiting.pop_front();
            m_closing = true;
            lock.unlock();
            ::close(fd);
            lock.lock();
            m_closing = false;
            if (m_waiting.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<int> m_waiting;
    bool m_started = false;
    bool m_closing = false;
};

// The process that made the helper; a forked child has no helper thread, and
// the lock may have been held at the fork.
const pid_t g_owner = ::getpid();

// Never destroyed: a detached helper may still use it while the program ends.
Releaser& TheReleaser()
{
    static Releaser* releaser = new Releaser;
    return *releaser;
}

}  // namespace

void CloseReplacedFileSoon(int fd)
{
    if (fd < 0)
        return;
    if (::getpid() != g_owner || !TheReleaser().Take(fd))
        ::close(fd);
}

void WaitForReplacedFileCloses()
{
    if (::getpid() == g_owner)
        TheReleaser().WaitUntilIdle();
}

}  // namespace zplat
