/*
 * Opens libcurl once, on first use, and looks up its functions by name; either failure ends the
 * process, so callers never receive null.
 */
#include "platform/net/http_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace zplat {

void* HttpLibraryFunction(const char* name)
{
    // The handle is never closed, which keeps returned pointers valid.
    static void* const library = [] {
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            std::fprintf(stderr, "The HTTP library libcurl.so.4 could not be opened: %s\n", dlerror());
            std::abort();
        }
        return handle;
    }();
    if (void* function = dlsym(library, name))
        return function;
    std::fprintf(stderr, "The HTTP library has no function %s\n", name);
    std::abort();
}

}  // namespace zplat
