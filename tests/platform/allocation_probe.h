#pragma once
// Counts what operator new hands out while a probe lives (the test program replaces
// the global operator new): the memory a piece of code costs, measured in bytes.
#include <cstddef>

namespace zmtest {

class AllocationProbe
{
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;
    std::size_t TotalBytes() const;    // every request added up, frees not subtracted
    std::size_t LargestBytes() const;  // the largest single request
};

}  // namespace zmtest
