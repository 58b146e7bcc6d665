// zanthmirova-fx: compiles one effect file from its standard input (its file name,
// for the messages, is the first argument) and writes every pass of every technique
// as GLSL with its constant layouts (platform/d3dx/effect_wire.h) to its standard
// output. Exit code 0 when it did; 2 with the compiler's message when the file does
// not compile; 3 when it met its memory limit. The program starts it for every
// effect file it has not compiled yet in the run, so a file that crashes the shader
// compilers, or makes them run away, ends only this process.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "platform/d3dx/effect_compiler.h"
#include "platform/d3dx/effect_compiler_limits.h"
#include "platform/d3dx/effect_compiler_process.h"
#include "platform/d3dx/effect_source.h"
#include "platform/d3dx/effect_wire.h"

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

[[noreturn]] void OutOfMemory() { _exit(zfx::kEffectCompilerOutOfMemory); }

bool ReadAll(int fd, std::string& bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (bytes.size() + static_cast<std::size_t>(n) > zfx::kEffectMaxInput) return false;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int Refuse(const std::string& log)
{
    return WriteAll(STDOUT_FILENO, zfx::EncodeCompileError(log)) ? zfx::kEffectCompilerRefused : 1;
}

}  // namespace

int Compile(int argc, char** argv)
{
    // The address-space limit would starve the address sanitizer's shadow memory; a
    // sanitizer build limits its resident memory instead (src/CMakeLists.txt).
    if (!kAddressSanitizer) Limit(RLIMIT_AS, zfx::kEffectCompilerMemoryLimit);
    Limit(RLIMIT_CPU, zfx::kEffectCompilerCpuSeconds);
    Limit(RLIMIT_CORE, 0);
    // It writes no file, but its standard error may be one (the report of a crash,
    // kept for fuzzing and tests): at 0 that report's first write would end it.
    Limit(RLIMIT_FSIZE, 1 << 20);
    std::set_new_handler(&OutOfMemory);

    const std::string name = argc > 1 ? argv[1] : "effect";
    std::string text;
    if (!ReadAll(STDIN_FILENO, text)) return Refuse(name + ": error: the file cannot be read");
    zfx::EffectSource source;
    std::string log;
    if (!zfx::ParseEffectSource(text, name, &source, &log)) return Refuse(log);
    std::vector<zfx::CompiledPass> passes;
    for (const zfx::Technique& technique : source.techniques)
        for (const zfx::Pass& pass : technique.passes) {
            passes.emplace_back();
            if (!zfx::CompilePass(source, pass, name, &passes.back(), &log)) return Refuse(log);
        }
    return WriteAll(STDOUT_FILENO, zfx::EncodeCompiledPasses(passes)) ? 0 : 1;
}

int main(int argc, char** argv)
{
    // Ends without the exit handlers: the shader compiler keeps its tables for the
    // life of the process, which a sanitizer build's leak check would count.
    _exit(Compile(argc, argv));
}
