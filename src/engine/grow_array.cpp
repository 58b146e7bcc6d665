/*
 * Keeps elements back to back in one malloc'd block, holding either raw bytes of a fixed size or
 * the pointers themselves. Add writes at slot m_count after growing a full block, and GetAt and
 * Contains reach slots by the same index-times-size step. Moving hands the block over, so a single
 * object frees it.
 */
#include "engine/grow_array.h"

#include <cstdlib>
#include <cstring>

ZGrowArray::ZGrowArray(bool pointerArray, unsigned elementSize)
    : m_pointerArray(pointerArray), m_elementSize(elementSize)
{
}

ZGrowArray::ZGrowArray(ZGrowArray&& other) noexcept
    : m_pointerArray(other.m_pointerArray), m_items(other.m_items), m_elementSize(other.m_elementSize),
      m_count(other.m_count), m_capacity(other.m_capacity)
{
    // Without this both destructors would free the same block; at zero capacity the source can
    // still take new items.
    other.m_items = nullptr;
    other.m_count = other.m_capacity = 0;
}

ZGrowArray::~ZGrowArray() { std::free(m_items); }

namespace {
int g_growthsBeforeFailure = -1;
}

void ZGrowArray::FailGrowthAfterForTesting(int n) { g_growthsBeforeFailure = n; }

HRESULT ZGrowArray::Add(const void* item)
{
    if (m_elementSize == 0) return E_FAIL;
    if (m_count == m_capacity) {
        const int capacity = m_capacity == 0 ? 16 : m_capacity * 2;
        if (capacity <= m_capacity) return E_OUTOFMEMORY;
        if (g_growthsBeforeFailure == 0) return E_OUTOFMEMORY;
        if (g_growthsBeforeFailure > 0) --g_growthsBeforeFailure;
        unsigned char* grown = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(capacity) * m_elementSize));
        if (!grown) return E_OUTOFMEMORY;
        if (m_count) std::memcpy(grown, m_items, static_cast<std::size_t>(m_count) * m_elementSize);
        // Elements move here, as when item 17 takes the capacity from 16 to 32, so addresses GetAt
        // returned for a value array dangle afterwards.
        std::free(m_items);
        m_items = grown;
        m_capacity = capacity;
    }
    unsigned char* slot = m_items + static_cast<std::size_t>(m_count) * m_elementSize;
    // Copies the pointer variable itself, so null is a legal entry here.
    if (m_pointerArray)
        std::memcpy(slot, &item, sizeof(void*));
    else
        std::memcpy(slot, item, m_elementSize);
    ++m_count;
    return S_OK;
}

void* ZGrowArray::GetAt(int i) const
{
    unsigned char* slot = m_items + static_cast<std::size_t>(i) * m_elementSize;
    if (!m_pointerArray) return slot;
    void* p;
    std::memcpy(&p, slot, sizeof(void*));
    return p;
}

bool ZGrowArray::Contains(const void* item) const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_pointerArray) {
            if (GetAt(i) == item) return true;
        } else if (std::memcmp(GetAt(i), item, m_elementSize) == 0) {
            return true;
        }
    }
    return false;
}
