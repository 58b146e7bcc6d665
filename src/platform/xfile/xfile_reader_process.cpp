/*
 * Runs the .X reader program on a model's bytes and turns the way it ended into an
 * XFileReaderResult. RunXFileReader settles the timeout and program path, RunProgram starts a
 * fresh process or uses the served one, and Judge maps the outcome and decodes the answer. The
 * overrides and the served program are process-wide, each behind its own mutex, and the observer
 * is an atomic pointer. Settings therefore take effect from the next run that reads them.
 */
#include "platform/xfile/xfile_reader_process.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/sys/bounded_program.h"
#include "platform/xfile/xfile_reader_limits.h"

namespace zplat {
namespace {

constexpr const char* kReaderName = "zanthmirova-xfile";

// An empty path and a timeout of 0 mean "not overridden". Both are read and written under lock.
struct Overrides
{
    std::mutex lock;
    std::string path;
    unsigned timeoutMs = 0;
};

Overrides& TheOverrides()
{
    static Overrides overrides;
    return overrides;
}

// The reader in its serve mode, while fuzzing asks for it.
struct Served
{
    std::mutex lock;
    bool on = false;
    std::unique_ptr<ServedProgram> program;
};

Served& TheServed()
{
    static Served served;
    return served;
}

std::atomic<XFileReaderObserver> g_observer{nullptr};

// The lock is held for the whole run, in both modes, so only one reader works at a time and
// SetXFileReaderServed cannot take the served program away in the middle of a run.
BoundedRun RunProgram(const std::string& program, std::string_view bytes, unsigned timeoutMs, bool keepErrors)
{
    Served& served = TheServed();
    std::lock_guard<std::mutex> guard(served.lock);
    if (!served.on)
        return RunBoundedProgram(program, {}, bytes, timeoutMs, kXFileReaderMaxAnswer, keepErrors);
    // The served program is started on first need, and replaced when the reader path has changed
    // since.
    if (!served.program || served.program->Program() != program)
        served.program = std::make_unique<ServedProgram>(program, std::vector<std::string>{"--serve"},
                                                         kXFileReaderMaxAnswer);
    return served.program->Run(bytes, timeoutMs);
}

// The exit code is looked at only for a process that exited by itself: 0 promises an answer, 2 is
// the reader's own refusal, any other code counts as a crash.
XFileReaderResult Judge(const BoundedRun& run, XMeshData& mesh)
{
    using End = BoundedRun::End;
    switch (run.end)
    {
    case End::NotStarted: return XFileReaderResult::NotStarted;
    case End::TimedOut: return XFileReaderResult::TimedOut;
    case End::TooLarge: return XFileReaderResult::BadAnswer;
    case End::Signalled: return XFileReaderResult::Crashed;
    case End::Exited: break;
    }
    if (run.code != 0)
        // A sanitizer build reports a crash as exit code 1 after its report.
        return run.code == 2 ? XFileReaderResult::Refused : XFileReaderResult::Crashed;
    if (!DecodeXMesh(reinterpret_cast<const unsigned char*>(run.answer.data()), run.answer.size(), mesh))
    {
        // A failed decode can leave vertices or materials already filled in, and the mesh must be
        // empty for every result but Ok.
        mesh = XMeshData{};
        return XFileReaderResult::BadAnswer;
    }
    return XFileReaderResult::Ok;
}

}  // namespace

std::string XFileReaderPath()
{
    {
        // This block ends the lock before the search for the program below.
        Overrides& o = TheOverrides();
        std::lock_guard<std::mutex> guard(o.lock);
        if (!o.path.empty())
            return o.path;
    }
#ifdef ZM_XFILE_READER_BUILD_PATH
    return FindHelperProgram(kReaderName, ZM_XFILE_READER_BUILD_PATH);
#else
    return FindHelperProgram(kReaderName, std::string());
#endif
}

void SetXFileReaderPath(std::string path)
{
    Overrides& o = TheOverrides();
    std::lock_guard<std::mutex> guard(o.lock);
    o.path = std::move(path);
}

void SetXFileReaderTimeoutMs(unsigned milliseconds)
{
    Overrides& o = TheOverrides();
    std::lock_guard<std::mutex> guard(o.lock);
    o.timeoutMs = milliseconds;
}

void SetXFileReaderServed(bool served)
{
    // The program is moved out under the lock but stopped after it is released, so other runs need
    // not wait while it shuts down.
    std::unique_ptr<ServedProgram> program;
    {
        Served& s = TheServed();
        std::lock_guard<std::mutex> guard(s.lock);
        s.on = served;
        if (!served)
            program = std::move(s.program);
    }
    if (!program)
        return;
    XFileReaderEnd end;
    const BoundedRun run = program->Stop(kXFileReaderTimeoutMs);
    end.status = run.status;
    end.errorText = run.errorText;
    const XFileReaderObserver observer = g_observer;
    // Only a bad end is reported: exit code 0 stays silent, while exit code 2 here counts as a
    // crash, since no model is being refused.
    if (observer && run.end != BoundedRun::End::NotStarted && !(run.end == BoundedRun::End::Exited && run.code == 0))
        observer(run.end == BoundedRun::End::TimedOut ? XFileReaderResult::TimedOut : XFileReaderResult::Crashed, end);
}

const char* XFileReaderResultText(XFileReaderResult result)
{
    switch (result)
    {
    case XFileReaderResult::Ok: return "read";
    case XFileReaderResult::NotStarted: return "the reader program could not be started";
    case XFileReaderResult::Refused: return "the model could not be read";
    case XFileReaderResult::Crashed: return "the reader crashed";
    case XFileReaderResult::TimedOut: return "the reader timed out";
    case XFileReaderResult::BadAnswer: return "the reader gave a malformed answer";
    }
    return "";
}

void SetXFileReaderObserver(XFileReaderObserver observer) { g_observer = observer; }

XFileReaderResult RunXFileReader(std::string_view bytes, XMeshData& mesh, XFileReaderEnd* end)
{
    mesh = XMeshData{};
    // Read once, so that the same observer decides whether errors are kept and receives the
    // result, even if it is replaced during the run.
    const XFileReaderObserver observer = g_observer;
    XFileReaderEnd observed;
    // Gives the observer an end to look at when the caller wants none; the call at the bottom
    // dereferences it.
    if (!end && observer)
        end = &observed;
    if (end)
        *end = XFileReaderEnd{};
    unsigned timeoutMs = kXFileReaderTimeoutMs;
    {
        // The lock must be released before XFileReaderPath, which takes the same non-recursive
        // mutex.
        Overrides& o = TheOverrides();
        std::lock_guard<std::mutex> guard(o.lock);
        if (o.timeoutMs)
            timeoutMs = o.timeoutMs;
    }
    const std::string program = XFileReaderPath();
    XFileReaderResult result = XFileReaderResult::NotStarted;
    // An oversized model is refused without starting a process; the end then keeps its status of
    // -1, and the observer is still called.
    if (!program.empty() && bytes.size() > kXFileReaderMaxInput)
        result = XFileReaderResult::Refused;
    else if (!program.empty())
    {
        const BoundedRun run = RunProgram(program, bytes, timeoutMs, end != nullptr);
        if (end)
        {
            end->status = run.status;
            end->errorText = run.errorText;
        }
        result = Judge(run, mesh);
    }
    if (observer)
        observer(result, *end);
    return result;
}

}  // namespace zplat
