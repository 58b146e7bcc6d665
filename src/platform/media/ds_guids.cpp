/*
 * Recognises FOURCC subtypes by rebuilding the full identifier from Data1 and comparing the two.
 */
#include "platform/media/ds_guids.h"

namespace zplat::ds {

bool IsFourccSubtype(const GUID& subtype, std::uint32_t* fourcc)
{
    if (FourccSubtype(subtype.Data1) != subtype) return false;
    if (fourcc) *fourcc = subtype.Data1;
    return true;
}

}  // namespace zplat::ds
