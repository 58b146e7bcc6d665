#pragma once
// The core of our DirectShow-shaped graph layer: result codes, GUIDs, reference
// counting and the interface lookup. Everything lives in zplat::ds so that the
// names of the graph layer never meet those of the graphics layer.
#include <atomic>
#include <cstdint>
#include <cstring>

// The result type and the common codes are shared with the graphics layer.
#include "platform/sys/result_codes.h"

namespace zplat::ds {

using REFERENCE_TIME = std::int64_t;  // 100-ns units

constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT VFW_E_ALREADY_CONNECTED = static_cast<HRESULT>(0x80040204u);
constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = static_cast<HRESULT>(0x80040207u);
constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209u);
constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
constexpr HRESULT VFW_E_CANNOT_CONNECT = static_cast<HRESULT>(0x80040217u);
constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022Au);
constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);
constexpr HRESULT VFW_E_SIZENOTSET = static_cast<HRESULT>(0x80040212u);
constexpr HRESULT VFW_E_NOT_COMMITTED = static_cast<HRESULT>(0x80040211u);

inline bool Succeeded(HRESULT hr) { return hr >= 0; }
inline bool Failed(HRESULT hr) { return hr < 0; }
// A system error number as an HRESULT (facility WIN32).
inline HRESULT HresultFromErrno(int err)
{
    return err <= 0 ? E_FAIL : static_cast<HRESULT>((static_cast<std::uint32_t>(err) & 0xFFFFu) | 0x80070000u);
}

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};
    bool operator==(const GUID& o) const { return std::memcmp(this, &o, sizeof(GUID)) == 0; }
    bool operator!=(const GUID& o) const { return !(*this == o); }
};
using IID = GUID;
using CLSID = GUID;
constexpr GUID GUID_NULL{};

// Reference counting as the platform's object model has it: objects start at 1
// reference held by their creator, Release deletes at 0.
class IUnknown {
public:
    virtual unsigned long AddRef() = 0;
    virtual unsigned long Release() = 0;
    // Fills *out with an added reference to the interface, or E_NOINTERFACE.
    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
protected:
    virtual ~IUnknown() = default;
};

// Implements the reference count for a concrete class.
class RefCounted {
public:
    unsigned long AddRefImpl() { return ++m_refs; }
    bool ReleaseImpl(unsigned long& left) { left = --m_refs; return left == 0; }
private:
    std::atomic<unsigned long> m_refs{1};
};

#define ZPLAT_DS_REFCOUNT                                                      \
    unsigned long AddRef() override { return m_ref.AddRefImpl(); }             \
    unsigned long Release() override                                          \
    {                                                                         \
        unsigned long left = 0;                                               \
        if (m_ref.ReleaseImpl(left)) delete this;                             \
        return left;                                                          \
    }                                                                         \
    ::zplat::ds::RefCounted m_ref;

template <class T>
void SafeRelease(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}

// Holds one reference; the platform layer's own code uses it, the Parts release by hand.
template <class T>
class ComRef {
public:
    ComRef() = default;
    explicit ComRef(T* adopt) : m_p(adopt) {}
    ComRef(const ComRef& o) : m_p(o.m_p) { if (m_p) m_p->AddRef(); }
    ComRef& operator=(const ComRef& o)
    {
        if (o.m_p) o.m_p->AddRef();
        reset();
        m_p = o.m_p;
        return *this;
    }
    ~ComRef() { reset(); }
    void reset(T* adopt = nullptr)
    {
        if (m_p) m_p->Release();
        m_p = adopt;
    }
    void share(T* p)
    {
        if (p) p->AddRef();
        reset(p);
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T** put() { reset(); return &m_p; }
    T* detach() { T* p = m_p; m_p = nullptr; return p; }
private:
    T* m_p = nullptr;
};

}  // namespace zplat::ds
