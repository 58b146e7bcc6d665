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
        std::string pattern = root + "/fuzz-XXXXXX";
        return ::mkdtemp(pattern.data()) ? pattern : root;
    }();
    return folder;
}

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
    SetMessageBoxSink([](const MessageBoxRequest&) { return IDOK; });
    zplat::SetDebugSink([](std::string_view) {});
}

}  // namespace zmfuzz
