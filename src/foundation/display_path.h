#pragma once
// Paths are built the Windows way inside the system; a person reads them in the
// platform's form: slashes, and the case they were given in.
#include "foundation/zstring.h"

ZString DisplayPath(const ZString& path);
