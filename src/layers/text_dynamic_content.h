#pragma once
// The dynamic-content tags of texts and the per-character times of Flexibility.
#include "foundation/zstring.h"

#include <cstdint>

// What the tags read of the machine; tests install a fixed one.
class ZTextEnvironment
{
public:
    virtual ~ZTextEnvironment() = default;
    virtual void GetLocalTime(int& hour, int& minute, int& second);
    virtual std::uint64_t GetAvailablePhysicalMemory();
    virtual ZString GetComputerName();
};

// The installed environment (the machine's own unless another is installed).
ZTextEnvironment& TextEnvironment();
// Installs an environment (null restores the machine's) and returns the previous.
ZTextEnvironment* SetTextEnvironment(ZTextEnvironment* environment);

// Replaces "<ABC>", "<abc>", "<123>", "<TIME>", "<FPS>", "<MEMORY>" and
// "<COMPUTERNAME>" everywhere, in this order; frameStepMs gives "<FPS>".
ZString ExpandDynamicContent(const ZString& text, float frameStepMs);

// The time at which character i of n is drawn under Flexibility (spread in
// seconds, centre 0..1 along the text) at layer time t. A text of one
// character takes the layer's own time.
int FlexibilityTime(int t, int i, int n, float spread, float centre);
