#pragma once
// What every fuzz target shares: a scratch folder of its own process, the input
// written to a file there (most readers take a path), and boxes and debugger lines
// that go nowhere (a fuzz run shows no window and must not fill the terminal).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "foundation/zstring.h"

namespace zmfuzz {

// Made once per process below ZM_TEST_TMP (or /tmp).
const std::string& ScratchFolder();

// Writes the bytes to `name` in the scratch folder and gives its path.
std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);
inline ZString WriteInputZ(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    return ZString::FromUtf8(WriteInput(name, data, size));
}

// Message boxes answer OK without showing anything, debugger lines are dropped.
void SilenceOutput();

// A helper program's crash report (a sanitizer's text on its standard error): true
// when its crash site, the first frame of its first stack that is not the
// sanitizer's own runtime or the C library, lies in one of `folders` (parts of our
// source paths, e.g. "src/platform/xfile/") and is no function of a library the
// helpers contain (glslang, SPIRV-Cross, Assimp); false for a library's frame. A
// crash in a library the helper exists to contain ends only the helper; one in our
// code is a fault of ours.
bool ReportNamesOurCode(const std::string& text, std::initializer_list<const char*> folders);

// A sanitizer's report that the helper ran out of memory (its resident-memory bound,
// an allocation beyond what the allocator can map): the helper's memory bound taking
// effect, as the address-space limit of the ordinary build does, not a crash of its
// code. Such a report is often not symbolized, so its frames cannot be judged.
bool ReportIsOutOfMemory(const std::string& text);

}  // namespace zmfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
