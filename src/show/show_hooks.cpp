#include "show/show_hooks.h"

#include "show/layer_factory.h"
#include "show/show_device.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int ZShowAppHooks::ShowMessage(const ZString& text, int kind)
{
    // Without an application the message goes to the error stream.
    std::fprintf(stderr, "[%d] %s\n", kind, text.ToUtf8().c_str());
    return 0;
}

uint32_t ZShowAppHooks::GetMillisecondClock()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

ZString ZMediaPathHooks::GetProgramFolder()
{
    const char* home = std::getenv("ZANTHMIROVA_HOME");
    return ZString::FromUtf8(home != nullptr && *home != '\0' ? home : ".");
}

ZString ZMediaPathHooks::GetUndoFolder()
{
    return GetProgramFolder() + u"\\Media\\Undo";
}

ZString ZMediaPathHooks::GetPresetsFolder()
{
    return GetProgramFolder() + u"\\Media\\Presets";
}

namespace {
ZShowAppHooks gDefaultAppHooks;
ZMediaPathHooks gDefaultPathHooks;
ZShowAppHooks* gAppHooks = nullptr;
ZMediaPathHooks* gPathHooks = nullptr;
ZShowDevice* gShowDevice = nullptr;
ZLayerFactory* gLayerFactory = nullptr;
}

ZShowAppHooks& ShowAppHooks() { return gAppHooks != nullptr ? *gAppHooks : gDefaultAppHooks; }
ZMediaPathHooks& MediaPathHooks() { return gPathHooks != nullptr ? *gPathHooks : gDefaultPathHooks; }
void SetShowAppHooks(ZShowAppHooks* hooks) { gAppHooks = hooks; }
void SetMediaPathHooks(ZMediaPathHooks* hooks) { gPathHooks = hooks; }
ZShowDevice* GetShowDevice() { return gShowDevice; }
void SetShowDevice(ZShowDevice* device) { gShowDevice = device; }
ZLayerFactory* GetLayerFactory() { return gLayerFactory; }
void SetLayerFactory(ZLayerFactory* factory) { gLayerFactory = factory; }
