/*
 * Gives the fuzz targets a scratch folder, files written from input bytes, quiet output and two
 * readers for sanitizer reports. WriteInput puts its files below ScratchFolder, which is chosen on
 * first use and then stays the same for the whole process. The report readers work on plain text
 * and share no state with the rest.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "foundation/message_box.h"
#include "platform/sys/debug_output.h"

namespace zmfuzz {

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("ZM_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        ::mkdir(root.c_str(), 0777);
        // mkdtemp overwrites the X characters in place, so it needs a writable string. If it
        // fails, the root folder itself is used.
        std::string pattern = root + "/fuzz-XXXXXX";
        return ::mkdtemp(pattern.data()) ? pattern : root;
    }();
    return folder;
}

// Any subfolder in the name must already exist. A file that cannot be opened is not reported, and
// the path is returned all the same.
std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = ScratchFolder() + "/" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb"))
    {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

void SilenceOutput()
{
    // Each message box is answered with IDOK at once, so none waits for a user.
    SetMessageBoxSink([](const MessageBoxRequest&) { return IDOK; });
    zplat::SetDebugSink([](std::string_view) {});
}

// The first stack frame outside the runtime libraries decides. If frame #0 lies in an interceptor
// and #1 in a listed folder, the answer is true; if #1 lies elsewhere, deeper frames are not
// looked at.
bool ReportNamesOurCode(const std::string& text, std::initializer_list<const char*> folders)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t hash = line.find_first_not_of(' ');
        if (hash == std::string::npos || line[hash] != '#')
            continue;
        bool runtime = false;
        for (const char* part : {"asan", "sanitizer", "ubsan", "libc.so", "libstdc++", "interceptor"})
            runtime = runtime || line.find(part) != std::string::npos;
        if (runtime)
            continue;
        // The shader compilers are linked into their helper, so their frames name the
        // helper's file as ours do when unsymbolized: their functions tell them apart.
        for (const char* library : {" in glslang::", " in spv::", " in spirv_cross::", " in Assimp::"})
            if (line.find(library) != std::string::npos)
                return false;
        for (const char* folder : folders)
            if (line.find(folder) != std::string::npos)
                return true;
        return false;
    }
    return false;
}

bool ReportIsOutOfMemory(const std::string& text)
{
    for (const char* kind : {"Sanitizer: out-of-memory", "Sanitizer: allocation-size-too-big",
                             "Sanitizer: rss-limit-exceeded", "Sanitizer: requested allocation size"})
        if (text.find(kind) != std::string::npos)
            return true;
    return false;
}

}  // namespace zmfuzz
