#pragma once
// Small helpers over the graph layer: create and add a filter, find a free pin,
// connect two filters, find a video compressor by its friendly name.
#include "foundation/zstring.h"
#include "platform/media/ds_interfaces.h"

HRESULT AddFilterByClsid(zplat::ds::IGraphBuilder* graph, const zplat::ds::CLSID& clsid, const char16_t* name,
                         zplat::ds::IBaseFilter** filter);
HRESULT GetUnconnectedPin(zplat::ds::IBaseFilter* filter, zplat::ds::PIN_DIRECTION direction,
                          zplat::ds::IPin** pin);
HRESULT ConnectPinToFilter(zplat::ds::IGraphBuilder* graph, zplat::ds::IPin* output, zplat::ds::IBaseFilter* filter);
HRESULT ConnectFilters(zplat::ds::IGraphBuilder* graph, zplat::ds::IBaseFilter* source,
                       zplat::ds::IBaseFilter* destination);
// The first video compressor whose friendly name equals the name exactly (case
// counts), bound as a filter; null when none or when there are no compressors.
zplat::ds::IBaseFilter* FindVideoCompressor(const ZString& name);
