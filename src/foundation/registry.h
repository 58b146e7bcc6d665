#pragma once
// Default values of keys below HKEY_CLASSES_ROOT (held in our own key store) and
// the show file association made at editor start.
#include "foundation/zstring.h"

// The key's default value; empty when the key is missing, the value is not a
// string, or it does not fit 256 bytes (127 characters and the terminator).
ZString ReadClassesRootDefault(const ZString& key);
// True at once when the value is already stored; otherwise creates the key, writes
// the value and tells whether that succeeded. A write is reported to the debugger
// output as: Registry Key "key" set to "value"
bool WriteClassesRootDefault(const ZString& key, const ZString& value);
// The association of the extension (with its dot) with the program: class name,
// open command and icon below HKEY_CLASSES_ROOT, plus the desktop's MIME type and
// .desktop entry. Values and files are written only when they differ.
bool RegisterFileExtension(const ZString& extension, const ZString& programPath);
