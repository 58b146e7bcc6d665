/*
 * Forwards text to the platform's debug output; a null character pointer is ignored.
 */
#include "foundation/debug_text.h"

#include "platform/sys/debug_output.h"

void OutputDebugText(const ZString& text)
{
    zplat::DebugOutput(text.View());
}

void OutputDebugText(const char* ascii)
{
    if (ascii)
        zplat::DebugOutput(std::string_view(ascii));
}
