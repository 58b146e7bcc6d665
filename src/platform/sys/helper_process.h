#pragma once
// What a helper program that reads untrusted input does for itself: bound its own
// resources and move its input and answer over pipes. Header-only, so the helper
// executables take it without linking the platform library.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace zplat {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

// Sets a resource limit, never above a limit the program was started under.
inline void LimitResource(int resource, rlim_t value)
{
    rlimit limit{value, value};
    rlimit current{};
    if (getrlimit(resource, &current) == 0 && current.rlim_max != RLIM_INFINITY && current.rlim_max < value)
        limit.rlim_cur = limit.rlim_max = current.rlim_max;
    setrlimit(resource, &limit);
}

// The limits every helper takes: its CPU seconds and address space (the address
// limit would starve the address sanitizer's shadow memory, so a sanitizer build
// goes without), no core file, and room for the report of a crash on a standard
// error that is a file (fuzzing and tests keep it; at 0 its first write would end
// the helper).
inline void LimitHelper(rlim_t addressSpace, rlim_t cpuSeconds)
{
    if (!kUnderAddressSanitizer)
        LimitResource(RLIMIT_AS, addressSpace);
    LimitResource(RLIMIT_CPU, cpuSeconds);
    LimitResource(RLIMIT_CORE, 0);
    LimitResource(RLIMIT_FSIZE, 1 << 20);
}

// All of fd until its end; false on a read error or beyond maxBytes.
inline bool ReadAllBounded(int fd, std::string& bytes, std::size_t maxBytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            return false;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

inline bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Exactly `size` bytes of fd; false at its end or on an error.
inline bool ReadExactly(int fd, char* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The serve mode of a helper, for fuzzing (ServedProgram in bounded_program.h): reads
// input after input from standard input, each as its length (4 bytes) and its bytes,
// and writes for each the exit code `answer(input, out)` gives, the length of `out`
// and `out`. Each input has `cpuSeconds` of processor time of its own (the helper's
// hard limit must allow it: start with LimitHelper(..., RLIM_INFINITY)); the memory
// limit holds for the whole run. Ends with 0 at the end of its input, 2 on a bad one.
template <class Answer>
int ServeInputs(std::size_t maxInput, rlim_t cpuSeconds, Answer answer)
{
    for (;;) {
        char header[4];
        std::uint32_t length = 0;
        if (!ReadExactly(STDIN_FILENO, header, sizeof header))
            return 0;
        std::memcpy(&length, header, 4);
        if (length > maxInput)
            return 2;
        std::string input(length, '\0');
        if (!ReadExactly(STDIN_FILENO, input.data(), length))
            return 2;
        rusage used{};
        getrusage(RUSAGE_SELF, &used);
        const rlimit cpu{static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec + 1) + cpuSeconds,
                         RLIM_INFINITY};
        setrlimit(RLIMIT_CPU, &cpu);
        std::string out;
        const std::int32_t code = answer(input, out);
        std::string().swap(input);
        std::string reply(8, '\0');
        const std::uint32_t size = static_cast<std::uint32_t>(out.size());
        std::memcpy(reply.data(), &code, 4);
        std::memcpy(reply.data() + 4, &size, 4);
        if (!WriteAll(STDOUT_FILENO, reply) || !WriteAll(STDOUT_FILENO, out))
            return 2;
    }
}

}  // namespace zplat
