// zanthmirova-fx: compiles one effect file from its standard input (its file name,
// for the messages, is the first argument) and writes every pass of every technique
// as GLSL with its constant layouts (platform/d3dx/effect_wire.h) to its standard
// output. Exit code 0 when it did; 2 with the compiler's message when the file does
// not compile; 3 when it met its memory limit. The program starts it for every
// effect file it has not compiled yet in the run, so a file that crashes the shader
// compilers, or makes them run away, ends only this process.
#include <unistd.h>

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

int Refuse(const std::string& log)
{
    return zplat::WriteAll(STDOUT_FILENO, zfx::EncodeCompileError(log)) ? zfx::kEffectCompilerRefused : 1;
}

}  // namespace

int Compile(int argc, char** argv)
{
    // A sanitizer build limits its resident memory instead (src/CMakeLists.txt).
    zplat::LimitHelper(zfx::kEffectCompilerMemoryLimit, zfx::kEffectCompilerCpuSeconds);
    std::set_new_handler(&OutOfMemory);

    const std::string name = argc > 1 ? argv[1] : "effect";
    std::string text;
    if (!zplat::ReadAllBounded(STDIN_FILENO, text, zfx::kEffectMaxInput))
        return Refuse(name + ": error: the file cannot be read");
    zfx::EffectSource source;
    std::string log;
    if (!zfx::ParseEffectSource(text, name, &source, &log)) return Refuse(log);
    std::vector<zfx::CompiledPass> passes;
    for (const zfx::Technique& technique : source.techniques)
        for (const zfx::Pass& pass : technique.passes) {
            passes.emplace_back();
            if (!zfx::CompilePass(source, pass, name, &passes.back(), &log)) return Refuse(log);
        }
    return zplat::WriteAll(STDOUT_FILENO, zfx::EncodeCompiledPasses(passes)) ? 0 : 1;
}

int main(int argc, char** argv)
{
    // Ends without the exit handlers: the shader compiler keeps its tables for the
    // life of the process, which a sanitizer build's leak check would count.
    _exit(Compile(argc, argv));
}
