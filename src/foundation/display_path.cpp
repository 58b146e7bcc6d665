/*
 * Swaps backslashes for slashes in a copy; the argument stays unchanged.
 */
#include "foundation/display_path.h"

ZString DisplayPath(const ZString& path)
{
    ZString shown = path;
    shown.ReplaceAll(ZString(u"\\"), ZString(u"/"));
    return shown;
}
