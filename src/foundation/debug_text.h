#pragma once
// The debugger output for the system's own texts (stderr, or a test's capture).
#include "foundation/zstring.h"

void OutputDebugText(const ZString& text);
void OutputDebugText(const char* ascii);
