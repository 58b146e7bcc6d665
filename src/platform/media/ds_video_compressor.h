#pragma once
// Video compressors: the FFmpeg encoders that have an AVI tag, offered as
// filters under stable, unique friendly names. A compressor takes the source's
// RGB24/RGB32 pictures (rows bottom-up) and opens its encoder at their size when
// the source connects; an encoder that refuses the size refuses the connection.
#include <string>
#include <vector>

#include "platform/media/ds_interfaces.h"

namespace zplat::ds {

// The friendly names of the usable compressors, sorted, each unique. Hardware
// encoders, experimental ones and the ones that stall on close are left out.
const std::vector<std::u16string>& VideoCompressorNames();

// A new compressor filter (class id CLSID_AVICo) for the friendly name, compared
// exactly; VFW_E_NOT_FOUND when no compressor has that name.
HRESULT CreateVideoCompressor(const std::u16string& friendlyName, IBaseFilter** filter);

}  // namespace zplat::ds
