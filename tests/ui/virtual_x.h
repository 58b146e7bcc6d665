#pragma once
// A virtual X server for the rest of the test program (kept apart from Qt's
// headers, which Xlib's macros would break).
#include <string>

// Starts Xvfb once and gives its display name; empty when it cannot run.
std::string StartVirtualX();
