#include "show/show_hooks.h"

#include "show/layer_factory.h"
#include "show/show_device.h"

#include "foundation/message_box.h"
#include "platform/sys/clock.h"
#include "platform/sys/path.h"


int ZShowAppHooks::ShowMessage(const ZString& text, int kind)
{
    return ::ShowMessage(text, kind);
}

uint32_t ZShowAppHooks::GetMillisecondClock()
{
    return zplat::MillisecondClock();
}

ZString ZMediaPathHooks::GetProgramFolder()
{
    return ZString::FromUtf8(zplat::ProgramFolder());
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
