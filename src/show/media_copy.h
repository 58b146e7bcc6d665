#pragma once
// The two path helpers of the layer-block writer for "Save Show + Media".
#include "foundation/zstring.h"

// Copies the media file next to the show file unless a file of that name is
// already there (never overwritten). Content sources, empty paths and show paths
// without a folder copy nothing. A copy that fails is reported by name; returns
// false only then.
bool CopyMediaNextToShow(const ZString& showPath, const ZString& mediaPath);

// The path as a layer block stores it: "xml:"/"dir:" sources as they are; with
// media the bare file name; otherwise relative to the file being written.
ZString StoredMediaPath(const ZString& showPath, const ZString& mediaPath, bool withMedia);

// The part after the last slash, backslash or colon.
ZString BareFileName(const ZString& path);
