// zanthmirova-fx: compiles one effect file from its standard input (its file name,
// for the messages, is the first argument) and writes every pass of every technique
// as GLSL with its constant layouts (platform/d3dx/effect_wire.h) to its standard
// output. Exit code 0 when it did; 2 with the compiler's message when the file does
// not compile; 3 when it met its memory limit. The program starts it for every
// effect file it has not compiled yet in the run, so a file that crashes the shader
// compilers, or makes them run away, ends only this process. Started with "--serve
// NAME" (fuzzing only), it compiles file after file.
#include <unistd.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/d3dx/effect_compiler.h"
#include "platform/d3dx/effect_compiler_limits.h"
#include "platform/d3dx/effect_compiler_process.h"
#include "platform/d3dx/effect_source.h"
#include "platform/d3dx/effect_wire.h"
#include "platform/sys/helper_process.h"

namespace {

// A failed allocation ends the helper with its own code, not an exception the
// compilers may not survive.
[[noreturn]] void OutOfMemory() { _exit(zfx::kEffectCompilerOutOfMemory); }

int Refuse(const std::string& log, std::string& answer)
{
    answer = zfx::EncodeCompileError(log);
    return zfx::kEffectCompilerRefused;
}

int Compile(const std::string& name, const std::string& text, std::string& answer)
{
    zfx::EffectSource source;
    std::string log;
    if (!zfx::ParseEffectSource(text, name, &source, &log)) return Refuse(log, answer);
    std::vector<zfx::CompiledPass> passes;
    for (const zfx::Technique& technique : source.techniques)
        for (const zfx::Pass& pass : technique.passes) {
            passes.emplace_back();
            if (!zfx::CompilePass(source, pass, name, &passes.back(), &log)) return Refuse(log, answer);
        }
    answer = zfx::EncodeCompiledPasses(passes);
    return 0;
}

int Run(int argc, char** argv)
{
    // Fuzzing only: "--serve NAME" compiles file after file (helper_process.h).
    const bool serve = argc == 3 && std::strcmp(argv[1], "--serve") == 0;
    // A sanitizer build limits its resident memory instead (src/CMakeLists.txt).
    zplat::LimitHelper(zfx::kEffectCompilerMemoryLimit, serve ? RLIM_INFINITY : zfx::kEffectCompilerCpuSeconds);
    std::set_new_handler(&OutOfMemory);

    const std::string name = argc > 1 ? argv[argc - 1] : "effect";
    if (serve)
        return zplat::ServeInputs(zfx::kEffectMaxInput, zfx::kEffectCompilerCpuSeconds,
                                  [&name](const std::string& text, std::string& answer) {
                                      return Compile(name, text, answer);
                                  });
    std::string text;
    std::string answer;
    const int code = zplat::ReadAllBounded(STDIN_FILENO, text, zfx::kEffectMaxInput)
                         ? Compile(name, text, answer)
                         : Refuse(name + ": error: the file cannot be read", answer);
    return zplat::WriteAll(STDOUT_FILENO, answer) ? code : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Ends without the exit handlers: the shader compiler keeps its tables for the
    // life of the process, which a sanitizer build's leak check would count.
    _exit(Run(argc, argv));
}
