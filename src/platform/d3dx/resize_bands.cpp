#include "platform/d3dx/resize_bands.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace zplat {
namespace {

using Work = std::function<void(unsigned)>;

// A thread that does not take the process's signals (they stay with the
// threads that expect them), started detached.
template <class F>
bool StartQuietThread(F&& f)
{
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    bool started = true;
    try {
        std::thread(std::forward<F>(f)).detach();
    } catch (const std::system_error&) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return started;
}

// Helper threads waiting for the bands of the next resize. Helper i (from 1)
// runs band i of every round that has one.
class BandHelpers {
public:
    explicit BandHelpers(pid_t owner) : owner_(owner) {}

    pid_t Owner() const { return owner_; }
    unsigned Started()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return started_;
    }

    // One caller at a time; false while another runs its bands here.
    bool TryBegin() { return !busy_.exchange(true, std::memory_order_acquire); }
    void End() { busy_.store(false, std::memory_order_release); }

    void Run(unsigned count, const Work& work)
    {
        unsigned onHelpers = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            while (started_ + 1 < count && StartQuietThread([this, i = started_ + 1] { Serve(i); })) ++started_;
            onHelpers = std::min(count - 1, started_);
            work_ = &work;
            bands_ = onHelpers + 1;
            running_ = onHelpers;
            ++round_;
        }
        if (onHelpers > 0) wake_.notify_all();
        for (unsigned i = onHelpers + 1; i < count; ++i) work(i);  // no helper for these
        work(0);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
        work_ = nullptr;
    }

private:
    void Serve(unsigned index)
    {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return round_ != seen; });
            seen = round_;
            if (index >= bands_) continue;
            const Work* work = work_;
            lock.unlock();
            (*work)(index);
            lock.lock();
            if (--running_ == 0) done_.notify_one();
        }
    }

    const pid_t owner_;
    std::atomic<bool> busy_{false};
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const Work* work_ = nullptr;
    unsigned bands_ = 0;       // bands of this round run by the caller and the helpers below it
    unsigned running_ = 0;     // helper bands of this round not yet done
    unsigned started_ = 0;     // helpers 1 .. started_ exist
    std::uint64_t round_ = 0;  // counts the rounds, so a helper sees each new one
};

// Made once, never destroyed: the helpers wait on it until the process ends.
// A forked child sees its parent's, whose threads it does not have, and whose
// lock another thread may have held at the fork; it never touches it.
std::atomic<BandHelpers*> g_helpers{nullptr};

BandHelpers* OwnHelpers()
{
    BandHelpers* helpers = g_helpers.load(std::memory_order_acquire);
    if (helpers == nullptr) {
        auto* made = new (std::nothrow) BandHelpers(::getpid());
        if (made == nullptr) return nullptr;
        if (g_helpers.compare_exchange_strong(helpers, made, std::memory_order_acq_rel))
            helpers = made;
        else
            delete made;  // another thread's came first
    }
    return helpers->Owner() == ::getpid() ? helpers : nullptr;
}

// Threads for this call only.
void RunOnNewThreads(unsigned count, const Work& work)
{
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < count; ++i) {
        try {
            threads.emplace_back(work, i);
        } catch (const std::system_error&) {
            work(i);
        }
    }
    work(0);
    for (std::thread& t : threads) t.join();
}

}  // namespace

void RunResizeBands(unsigned count, const Work& work)
{
    if (count <= 1) {
        if (count == 1) work(0);
        return;
    }
    BandHelpers* helpers = OwnHelpers();
    if (helpers == nullptr || !helpers->TryBegin()) {
        RunOnNewThreads(count, work);
        return;
    }
    helpers->Run(count, work);
    helpers->End();
}

unsigned KeptResizeHelpers()
{
    BandHelpers* helpers = g_helpers.load(std::memory_order_acquire);
    return helpers != nullptr && helpers->Owner() == ::getpid() ? helpers->Started() : 0;
}

}  // namespace zplat
