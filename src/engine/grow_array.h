#pragma once
// ZGrowArray: a growable array of fixed-size values (copied in) or of
// pointers (stored as given). Capacity starts at 16 and doubles; a failed
// growth leaves the array as it was.
#include "platform/gfx/d3d_types.h"

class ZGrowArray
{
public:
    // A pointer array stores pointers; a value array copies elementSize bytes per item.
    static ZGrowArray Pointers() { return ZGrowArray(true, sizeof(void*)); }
    static ZGrowArray Values(unsigned elementSize) { return ZGrowArray(false, elementSize); }

    ZGrowArray(bool pointerArray, unsigned elementSize);
    ZGrowArray(ZGrowArray&& other) noexcept;
    ZGrowArray(const ZGrowArray&) = delete;
    ZGrowArray& operator=(const ZGrowArray&) = delete;
    ~ZGrowArray();  // frees the buffer only, never the objects pointed to

    // Pointer array: item is the pointer to store. Value array: item points at
    // the value to copy. E_FAIL for an element size of 0, E_OUTOFMEMORY when
    // the buffer cannot grow.
    HRESULT Add(const void* item);
    // The stored pointer, or the address of element i; no range check.
    void* GetAt(int i) const;
    // Pointer equality, or byte-wise equality of the element's bytes.
    bool Contains(const void* item) const;
    int GetCount() const { return m_count; }
    bool IsPointerArray() const { return m_pointerArray; }
    unsigned GetElementSize() const { return m_elementSize; }
    // The item bytes, for sorting value arrays in place.
    void* Data() { return m_items; }

    // Tests of out-of-memory paths: the n-th growth from now on (0 = the next one)
    // and every later one fail as if memory had run out; -1 turns this off.
    static void FailGrowthAfterForTesting(int n);

private:
    bool m_pointerArray;
    unsigned char* m_items = nullptr;
    unsigned m_elementSize;
    int m_count = 0;
    int m_capacity = 0;
};
