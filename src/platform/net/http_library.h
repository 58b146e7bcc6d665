#pragma once
// The HTTP library (and the TLS, compression and directory libraries it brings)
// is opened when the first download starts, not when the program starts: a file
// that includes this header after <curl/curl.h> calls each library function
// through a pointer looked up on its first call, so the executable holds no
// reference to the library.
#include <curl/curl.h>

namespace zplat {
// The address of a libcurl function, the library opened on the first call; a
// program whose HTTP library cannot be opened stops with a message, as it would
// have at start when the library was linked.
void* HttpLibraryFunction(const char* name);
}  // namespace zplat

// One pointer per call site, looked up once (thread-safe static).
#define ZM_HTTP_FUNCTION(name)                                                                       \
    ([]() noexcept {                                                                                 \
        static const auto function = reinterpret_cast<decltype(&::name)>(zplat::HttpLibraryFunction(#name)); \
        return function;                                                                             \
    }())

#define curl_easy_cleanup ZM_HTTP_FUNCTION(curl_easy_cleanup)
// curl.h wraps these two in macros that only check the argument count.
#undef curl_easy_getinfo
#undef curl_easy_setopt
#define curl_easy_getinfo ZM_HTTP_FUNCTION(curl_easy_getinfo)
#define curl_easy_init ZM_HTTP_FUNCTION(curl_easy_init)
#define curl_easy_pause ZM_HTTP_FUNCTION(curl_easy_pause)
#define curl_easy_setopt ZM_HTTP_FUNCTION(curl_easy_setopt)
#define curl_global_init ZM_HTTP_FUNCTION(curl_global_init)
#define curl_multi_add_handle ZM_HTTP_FUNCTION(curl_multi_add_handle)
#define curl_multi_cleanup ZM_HTTP_FUNCTION(curl_multi_cleanup)
#define curl_multi_info_read ZM_HTTP_FUNCTION(curl_multi_info_read)
#define curl_multi_init ZM_HTTP_FUNCTION(curl_multi_init)
#define curl_multi_perform ZM_HTTP_FUNCTION(curl_multi_perform)
#define curl_multi_poll ZM_HTTP_FUNCTION(curl_multi_poll)
#define curl_multi_remove_handle ZM_HTTP_FUNCTION(curl_multi_remove_handle)
#define curl_slist_append ZM_HTTP_FUNCTION(curl_slist_append)
#define curl_slist_free_all ZM_HTTP_FUNCTION(curl_slist_free_all)
