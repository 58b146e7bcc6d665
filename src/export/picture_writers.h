#pragma once
// The picture writers: the finished picture of a ZFrameGrabber as an
// uncompressed Windows bitmap (SaveBmp) or true-colour TARGA file (SaveTga), 24
// bits, or 32 with the grabber's alpha. The file is written beside the target and
// takes its place only when every byte was written; on failure the old file
// stays and no partial file is left. With report set, success is told in the
// ownerless "KLib" box.
#include <cstdint>

#include "foundation/zstring.h"

class ZFrameGrabber;

bool SaveBmp(const ZFrameGrabber* grabber, const ZString& path, bool report);
bool SaveTga(const ZFrameGrabber* grabber, const ZString& path, bool report);

// The report text: kind is "BMP" or "TARGA".
ZString PictureReportText(const char16_t* kind, const ZString& path, const ZFrameGrabber& grabber);
