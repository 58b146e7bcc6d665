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

// Runs the reader on the bytes; `mesh` is filled only for Ok.
XFileReaderResult RunXFileReader(std::string_view bytes, XMeshData& mesh);

// Short English text for the debugger output ("crashed", "timed out" ...).
const char* XFileReaderResultText(XFileReaderResult result);

// The reader program: the path set below, else zanthmirova-xfile beside the running
// executable, else the one of the build tree (test programs live elsewhere).
std::string XFileReaderPath();

// Tests: another reader program and wall-clock limit; empty / 0 restore the defaults.
void SetXFileReaderPath(std::string path);
void SetXFileReaderTimeoutMs(unsigned milliseconds);

}  // namespace zplat
