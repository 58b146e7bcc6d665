#pragma once
// Running the .X reader program (zanthmirova-xfile, beside the executable): the model's
// bytes go in on its standard input, the mesh record comes back on a pipe. A crash, a
// time-out, an answer too large or one that does not decode is a failed load; the
// program itself never runs the importer.
#include <string>
#include <string_view>

#include "platform/xfile/xfile_wire.h"

namespace zplat {

enum class XFileReaderResult
{
    Ok,
    NotStarted,  // the reader program is missing or could not be started
    Refused,     // it exited with an error: the model could not be read
    Crashed,     // it ended by a signal (also a memory or CPU limit)
    TimedOut,    // killed after the wall-clock limit
    BadAnswer,   // its answer was too large or did not decode
};

// How the reader process ended, for fuzzing and tests: its wait status (-1 when it
// was not waited for) and the last 64 KB it wrote to its standard error (a
// sanitizer's report of a crash inside it).
struct XFileReaderEnd
{
    int status = -1;
    std::string errorText;
};

// Runs the reader on the bytes; `mesh` is filled only for Ok. With `end`, the
// reader's standard error is kept there instead of being dropped.
XFileReaderResult RunXFileReader(std::string_view bytes, XMeshData& mesh, XFileReaderEnd* end = nullptr);

// Fuzzing: called after every run of the reader with its result and its end (its
// standard error is kept while an observer is set); null removes it.
using XFileReaderObserver = void (*)(XFileReaderResult result, const XFileReaderEnd& end);
void SetXFileReaderObserver(XFileReaderObserver observer);

// Fuzzing: every run goes to one reader started in its serve mode that reads model
// after model (restarted after it crashed or timed out), each under the same limits.
// Turning it off ends that reader; an end other than a clean exit (its leak check
// runs then) goes to the observer as a crash.
void SetXFileReaderServed(bool served);

// Short English text for the debugger output ("crashed", "timed out" ...).
const char* XFileReaderResultText(XFileReaderResult result);

// The reader program: the path set below, else zanthmirova-xfile beside the running
// executable, else the one of the build tree (test programs live elsewhere).
std::string XFileReaderPath();

// Tests: another reader program and wall-clock limit; empty / 0 restore the defaults.
void SetXFileReaderPath(std::string path);
void SetXFileReaderTimeoutMs(unsigned milliseconds);

}  // namespace zplat
