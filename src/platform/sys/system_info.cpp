/*
 * Asks the system for the host name, the clock and the memory figures, afresh on each call and
 * with no state kept between calls. A source that fails leaves defaults or leads to a fallback
 * instead of an error.
 */
#include "platform/sys/system_info.h"

#include <sys/resource.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace zplat {

std::string ComputerName()
{
    // The zeroed buffer and the size less one keep a terminator in place even when a long name is
    // cut.
    char buf[256] = {};
    if (::gethostname(buf, sizeof(buf) - 1) != 0)
        return std::string();
    return std::string(buf);
}

LocalTime GetLocalTime()
{
    LocalTime out;
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    // Seconds and milliseconds come from one clock reading, so they belong to the same instant.
    time_t secs = ts.tv_sec;
    tm parts{};
    if (!::localtime_r(&secs, &parts))
        return out;
    // tm counts years from 1900 and months from 0: 124 and 0 mean January 2024.
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.dayOfWeek = parts.tm_wday;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    out.second = parts.tm_sec;
    out.milliseconds = static_cast<int>(ts.tv_nsec / 1000000);
    return out;
}

MemoryStatus GetMemoryStatus()
{
    MemoryStatus st;
    std::uint64_t totalKb = 0, availKb = 0, freeKb = 0;
    // A flag, because 0 is a possible figure; without a MemAvailable line MemFree stands in.
    bool haveAvail = false;
    if (FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        while (std::fgets(line, sizeof(line), f)) {
            unsigned long long v = 0;
            if (std::sscanf(line, "MemTotal: %llu", &v) == 1)
                totalKb = v;
            else if (std::sscanf(line, "MemAvailable: %llu", &v) == 1) {
                availKb = v;
                haveAvail = true;
            } else if (std::sscanf(line, "MemFree: %llu", &v) == 1)
                freeKb = v;
        }
        std::fclose(f);
    }
    if (totalKb == 0) {
        long pages = ::sysconf(_SC_PHYS_PAGES);
        long avail = ::sysconf(_SC_AVPHYS_PAGES);
        long size = ::sysconf(_SC_PAGESIZE);
        if (pages > 0 && size > 0) {
            st.totalPhysical = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
            st.availablePhysical = avail > 0 ? static_cast<std::uint64_t>(avail) * static_cast<std::uint64_t>(size) : 0;
        }
    } else {
        st.totalPhysical = totalKb * 1024u;
        st.availablePhysical = (haveAvail ? availKb : freeKb) * 1024u;
    }
    // The test avoids a division by zero and a share above 100. With 16 GiB in all and 4 available
    // the load is 100 - 25 = 75.
    if (st.totalPhysical > 0 && st.availablePhysical <= st.totalPhysical)
        st.loadPercent = static_cast<std::uint32_t>(
            100 - (st.availablePhysical * 100) / st.totalPhysical);

    // A soft limit on the address space, when set, is the total the process can use.
    rlimit as{};
    if (::getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY)
        st.totalVirtual = static_cast<std::uint64_t>(as.rlim_cur);
    else
        st.totalVirtual = std::uint64_t(1) << 47;  // user address space on x86-64
    st.availableVirtual = st.totalVirtual;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long long pages = 0;
        if (std::fscanf(f, "%llu", &pages) == 1) {
            // The first field of statm is the program's size in pages: 256 pages of 4096 bytes are
            // 1 MiB. The difference is held at 0 because unsigned subtraction would wrap.
            std::uint64_t used = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
            st.availableVirtual = used < st.totalVirtual ? st.totalVirtual - used : 0;
        }
        std::fclose(f);
    }
    return st;
}

}  // namespace zplat
