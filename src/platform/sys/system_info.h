#pragma once
// Computer name, local time and memory status, as the kernel reports them.
#include <cstdint>
#include <string>

namespace zplat {

// The host name (UTF-8); empty when it cannot be read.
std::string ComputerName();

// The local wall-clock time, fields as Windows' SYSTEMTIME counts them
// (month 1..12, day of week 0 = Sunday).
struct LocalTime
{
    int year = 0;
    int month = 0;
    int dayOfWeek = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};
LocalTime GetLocalTime();

struct MemoryStatus
{
    std::uint32_t loadPercent = 0;   // share of physical memory in use
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
    std::uint64_t totalVirtual = 0;  // address space of the process
    std::uint64_t availableVirtual = 0;
};
// Physical figures from /proc/meminfo (MemAvailable), sysconf when that is missing.
MemoryStatus GetMemoryStatus();

}  // namespace zplat
