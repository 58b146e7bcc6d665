// zanthmirova-xfile: reads one .X model from its standard input and writes the mesh
// record (platform/xfile/xfile_wire.h) to its standard output; exit code 0 when it
// did, 2 when the model could not be read. The program starts it for every model, so
// a damaged file that crashes or hangs the importer ends only this process.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "assimp_import.h"
#include "platform/xfile/xfile_reader_limits.h"
#include "platform/xfile/xfile_wire.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

void Limit(int resource, rlim_t value)
{
    rlimit limit{value, value};
    rlimit current{};
    // Never raise a limit the program was started under.
    if (getrlimit(resource, &current) == 0 && current.rlim_max != RLIM_INFINITY && current.rlim_max < value)
        limit.rlim_cur = limit.rlim_max = current.rlim_max;
    setrlimit(resource, &limit);
}

bool ReadAll(int fd, std::string& bytes)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (bytes.size() + static_cast<std::size_t>(n) > zplat::kXFileReaderMaxInput)
            return false;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main()
{
    // The address-space limit would starve the address sanitizer's shadow memory.
    if (!kAddressSanitizer)
        Limit(RLIMIT_AS, zplat::kXFileReaderMemoryLimit);
    Limit(RLIMIT_CPU, zplat::kXFileReaderCpuSeconds);
    Limit(RLIMIT_CORE, 0);
    // It writes no file, but its standard error may be one (the report of a crash,
    // kept for fuzzing and tests): at 0 that report's first write would end it.
    Limit(RLIMIT_FSIZE, 1 << 20);

    std::string bytes;
    zplat::XMeshData mesh;
    if (!ReadAll(STDIN_FILENO, bytes) || !zxreader::ImportXFile(bytes, mesh))
        return 2;
    std::string().swap(bytes);
    return WriteAll(STDOUT_FILENO, zplat::EncodeXMesh(mesh)) ? 0 : 2;
}
