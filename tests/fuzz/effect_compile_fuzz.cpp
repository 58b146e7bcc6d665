// Effect files (.fx) through the whole compile as a layer's effect load runs it: the
// effect framework's parse, then every pass through glslang's HLSL front end and
// SPIRV-Cross, in the effect compiler program under its time and memory limits, and
// its answer decoded here. A hostile file (deep nesting, a macro bomb, a huge array)
// ends only the compiler program or is refused with a reason; the fuzzer still sees
// every crash and time-out of the compiler program (its status and what it wrote to
// standard error), and one whose report runs through our own code stops the fuzzer
// as a crash of this target. The framework parse also runs here, so that the fuzzer
// is guided by the structure of the effects it makes. One compiler program in its
// serve mode takes input after input (a start per input would set the pace); it is
// started again after a crash, a limit or a time-out.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/d3dx/effect_compiler_process.h"
#include "platform/d3dx/effect_source.h"

namespace {

void SeeCompilerEnd(const zplat::BoundedRun& run)
{
    using End = zplat::BoundedRun::End;
    // 0: compiled, 2: refused with a message, 3: met its memory limit.
    const bool exitedWell = run.end == End::Exited && (run.code == 0 || run.code == 2 || run.code == 3);
    if (exitedWell || run.end == End::NotStarted || run.end == End::TooLarge)
        return;
    const int status = run.status;
    std::fprintf(stderr, "effect compiler: %s, status %d (%s %d)\n%s",
                 run.end == End::TimedOut ? "timed out" : "crashed", status,
                 status >= 0 && WIFSIGNALED(status) ? "signal" : "exit code",
                 status < 0 ? -1 : WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status),
                 run.errorText.c_str());
    if (zmfuzz::ReportIsOutOfMemory(run.errorText))
    {
        std::fprintf(stderr, "effect compiler: met its memory limit\n");
        return;
    }
    if (zmfuzz::ReportNamesOurCode(run.errorText, {"src/fx_compiler/", "src/platform/d3dx/", "zanthmirova-fx+"}))
    {
        std::fprintf(stderr, "effect compiler: the crash runs through our own code\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        zmfuzz::SilenceOutput();
        zfx::SetEffectCompilerObserver(&SeeCompilerEnd);
        zfx::SetEffectCompilerServed(true);
        std::atexit([] { zfx::SetEffectCompilerServed(false); });
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    zfx::EffectSource source;
    std::string log;
    if (!zfx::ParseEffectSource(text, "input.fx", &source, &log))
        return 0;  // the compiler program refuses it with the same message
    std::vector<zfx::CompiledPass> passes;
    if (!zfx::CompileEffectPasses(text, "input.fx", &passes, &log))
        return 0;
    std::size_t count = 0;
    for (const zfx::Technique& technique : source.techniques)
        count += technique.passes.size();
    if (passes.size() != count)
    {
        std::fprintf(stderr, "effect compiler: %zu passes for an effect of %zu\n", passes.size(), count);
        std::abort();
    }
    return 0;
}
