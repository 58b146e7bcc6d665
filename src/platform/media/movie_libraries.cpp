#include "platform/media/movie_libraries.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace zplat {
namespace {

// The libraries by their major versions, the ones that use the others first.
struct MovieLibraries {
    void* handles[5] = {};
    MovieLibraries()
    {
        const std::string names[5] = {
            "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
            "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
            "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
            "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
            "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
        };
        for (int i = 0; i < 5; ++i) {
            handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_GLOBAL);
            if (!handles[i]) {
                std::fprintf(stderr, "The movie library %s could not be opened: %s\n", names[i].c_str(), dlerror());
                std::abort();
            }
        }
    }
};

}  // namespace

void* MovieLibraryFunction(const char* name)
{
    static MovieLibraries libraries;
    // A handle's lookup covers the library and those it uses, never this program's own names.
    for (void* handle : libraries.handles)
        if (void* function = dlsym(handle, name))
            return function;
    std::fprintf(stderr, "The movie libraries have no function %s\n", name);
    std::abort();
}

}  // namespace zplat
