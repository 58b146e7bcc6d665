#pragma once
// Media references as a show stores them: a capture-device name, an "http://"
// URL, a content-pool source ("xml:", "dir:"), an absolute path or a path
// relative to the show's folder; their kinds, their stored form and their
// resolution to something that can be opened.
#include "foundation/zstring.h"

enum MediaKind
{
    MediaOther = -1,
    MediaPicture = 0,
    MediaVideo = 1,
    MediaAudio = 2,
    MediaVideoCapture = 3,
};

// The second character is ':'; a path that starts with '/' counts as well.
bool HasDriveLetter(const ZString& reference);
bool IsHttpUrl(const ZString& reference);
bool IsXmlSource(const ZString& reference);
bool IsDirSource(const ZString& reference);
// 0 for "videocapture", n for "videocapture" and one digit n (0..7), else -1.
int VideoCaptureIndex(const ZString& reference);
MediaKind GetMediaKind(const ZString& reference);
// A video or audio URL that the player takes as a URL instead of a download.
bool ShouldStreamMedia(const ZString& reference);

// The stored form of a path: relative to the show's folder when it lies below it.
ZString MakeShowRelativePath(const ZString& path, const ZString& showPath);

// Something that can be opened for the reference: itself for capture devices
// and streamed URLs, a URL whose file the download cache holds, or an existing
// local file. The empty text after a reported error or a failed download.
ZString ResolveMediaPath(const ZString& reference, const ZString& showPath, bool fetch, bool search);

// The fixed development folder whose first occurrence in a reference stands
// for the program's folder.
extern const char16_t* const kDevelopmentFolder;
