/*
 * Runs the effect compiler program on the text of an effect file and turns how the run ended into
 * compiled passes or a message. CompileEffectPasses checks the size, takes the timeout, path and
 * observer, lets RunProgram start a fresh process or reuse the served one, then sorts out the end,
 * exit code and decoded answer in that order. The settings sit in function-local statics behind
 * their own mutexes, and the observer is an atomic pointer, so they may be changed from another
 * thread.
 */
#include "platform/d3dx/effect_compiler_process.h"

#include <atomic>
#include <memory>
#include <csignal>
#include <mutex>

#include "platform/d3dx/effect_compiler_limits.h"
#include "platform/d3dx/effect_wire.h"
#include "platform/sys/bounded_program.h"

namespace zfx {
namespace {

// The lock covers both values; an empty path or a timeout of 0 means the default applies.
struct Overrides {
    std::mutex lock;
    std::string path;
    unsigned timeoutMs = 0;
};

Overrides& TheOverrides()
{
    static Overrides overrides;
    return overrides;
}

std::atomic<EffectCompilerObserver> g_observer{nullptr};

// The compiler in its serve mode, while fuzzing asks for it.
struct Served {
    std::mutex lock;
    bool on = false;
    std::unique_ptr<zplat::ServedProgram> program;
};

Served& TheServed()
{
    static Served served;
    return served;
}

zplat::BoundedRun RunProgram(const std::string& program, const std::string& name, const std::string& text,
                             unsigned timeoutMs, bool keepErrors)
{
    Served& served = TheServed();
    // Held for the whole run in both modes, so compiles go one at a time and switching the serve
    // mode waits for the current one.
    std::lock_guard<std::mutex> guard(served.lock);
    if (!served.on) return zplat::RunBoundedProgram(program, {name}, text, timeoutMs, kEffectMaxAnswer, keepErrors);
    const std::vector<std::string> arguments{"--serve", name};
    // The name is a command line argument of the served program, so another file name needs a new
    // process just as another path does.
    if (!served.program || served.program->Program() != program || served.program->Arguments() != arguments)
        served.program = std::make_unique<zplat::ServedProgram>(program, arguments, kEffectMaxAnswer);
    return served.program->Run(text, timeoutMs);
}

std::string Seconds(unsigned ms)
{
    // Rounds up, so a limit of 1500 ms reads "2 seconds" and 1 ms reads "1 second".
    const unsigned s = (ms + 999) / 1000;
    return std::to_string(s) + (s == 1 ? " second" : " seconds");
}

}  // namespace

std::string EffectCompilerPath()
{
    {
        Overrides& o = TheOverrides();
        std::lock_guard<std::mutex> guard(o.lock);
        if (!o.path.empty()) return o.path;
    }
#ifdef ZM_FX_COMPILER_BUILD_PATH
    return zplat::FindHelperProgram("zanthmirova-fx", ZM_FX_COMPILER_BUILD_PATH);
#else
    return zplat::FindHelperProgram("zanthmirova-fx", std::string());
#endif
}

void SetEffectCompilerPath(std::string path)
{
    Overrides& o = TheOverrides();
    std::lock_guard<std::mutex> guard(o.lock);
    o.path = std::move(path);
}

void SetEffectCompilerObserver(EffectCompilerObserver observer) { g_observer = observer; }

void SetEffectCompilerServed(bool served)
{
    // Moved out under the lock but stopped after it is released, so the wait for its end, up to
    // the timeout, does not block other callers. Turning the mode on starts nothing; the next
    // compile does.
    std::unique_ptr<zplat::ServedProgram> program;
    {
        Served& s = TheServed();
        std::lock_guard<std::mutex> guard(s.lock);
        s.on = served;
        if (!served) program = std::move(s.program);
    }
    if (!program) return;
    const zplat::BoundedRun run = program->Stop(kEffectCompilerTimeoutMs);
    const EffectCompilerObserver observer = g_observer;
    if (observer && run.end != zplat::BoundedRun::End::NotStarted &&
        !(run.end == zplat::BoundedRun::End::Exited && run.code == 0))
        observer(run);
}

void SetEffectCompilerTimeoutMs(unsigned milliseconds)
{
    Overrides& o = TheOverrides();
    std::lock_guard<std::mutex> guard(o.lock);
    o.timeoutMs = milliseconds;
}

bool CompileEffectPasses(const std::string& text, const std::string& name, std::vector<CompiledPass>* passes,
                         std::string* log, bool* transient)
{
    passes->clear();
    if (transient) *transient = false;
    const std::string error = name + ": error: ";
    if (text.size() > kEffectMaxInput) {
        *log = error + "the file is larger than " + std::to_string(kEffectMaxInput >> 20) + " MB";
        return false;
    }
    unsigned timeoutMs = kEffectCompilerTimeoutMs;
    {
        // The scope must end before EffectCompilerPath, which takes the same non-recursive mutex
        // and would deadlock.
        Overrides& o = TheOverrides();
        std::lock_guard<std::mutex> guard(o.lock);
        if (o.timeoutMs) timeoutMs = o.timeoutMs;
    }
    const std::string program = EffectCompilerPath();
    const EffectCompilerObserver observer = g_observer;
    const zplat::BoundedRun run =
        program.empty() ? zplat::BoundedRun{}
                        : RunProgram(program, name, text, timeoutMs, observer != nullptr);
    if (observer) observer(run);
    using End = zplat::BoundedRun::End;

    // NotStarted is the one end marked transient, because the others came from running this text.
    // SIGXCPU is the signal for used-up processor time, so it is reported as a time limit and not
    // as a crash.
    switch (run.end) {
    case End::NotStarted:
        *log = error + "the shader compiler could not be started";
        if (transient) *transient = true;
        return false;
    case End::TimedOut: *log = error + "the shader compiler took longer than " + Seconds(timeoutMs); return false;
    case End::TooLarge: *log = error + "the shader compiler's answer is too large"; return false;
    case End::Signalled:
        *log = run.code == SIGXCPU ? error + "the shader compiler took longer than " + Seconds(kEffectCompilerCpuSeconds * 1000)
                                   : error + "the shader compiler crashed on this file";
        return false;
    case End::Exited: break;
    }
    if (run.code == kEffectCompilerOutOfMemory) {
        *log = error + "the shader compiler ran out of memory";
        return false;
    }
    CompileAnswer answer;
    const bool decoded =
        DecodeCompileAnswer(reinterpret_cast<const unsigned char*>(run.answer.data()), run.answer.size(), &answer);
    // A refusal counts when exit code and answer agree; code 2 with an undecodable or compiled
    // answer falls through to the malformed case.
    if (run.code == kEffectCompilerRefused && decoded && !answer.compiled) {
        *log = answer.log.empty() ? error + "the shader compiler refused the file" : answer.log;
        return false;
    }
    if (run.code != 0 && run.code != kEffectCompilerRefused) {
        // A sanitizer build reports a crash as exit code 1 after its report.
        *log = error + "the shader compiler crashed on this file";
        return false;
    }
    if (run.code != 0 || !decoded || !answer.compiled) {
        *log = error + "the shader compiler gave a malformed answer";
        return false;
    }
    *passes = std::move(answer.passes);
    // The passes are filled on this path alone; after a failure the list stays empty from the
    // clear at the top.
    return true;
}

}  // namespace zfx
