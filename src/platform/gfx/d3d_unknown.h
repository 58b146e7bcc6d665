// Reference counting shared by every object the graphics device hands out.
#pragma once

#include <atomic>

#include "platform/gfx/d3d_types.h"

class IUnknownRef {
public:
    // Returns the new count.
    virtual unsigned long AddRef() = 0;
    // Returns the remaining count; the object is gone when it reaches 0.
    virtual unsigned long Release() = 0;

protected:
    virtual ~IUnknownRef() = default;
};

// The usual counting, for implementations.
template <class Interface>
class RefCounted : public Interface {
public:
    unsigned long AddRef() override { return ++refs_; }
    unsigned long Release() override {
        const unsigned long left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    ~RefCounted() override = default;

private:
    std::atomic<unsigned long> refs_{1};
};
