/*
 * Classifies media references by their text alone and shortens paths for storing in a show.
 * GetMediaKind compares the extension with three lists and only then asks VideoCaptureIndex,
 * because a capture device has no listed extension. ShouldStreamMedia combines that kind with the
 * installed settings, and MakeShowRelativePath uses the prefix tests to leave content sources
 * alone.
 */
#include "sources/media_reference.h"

#include "sources/source_settings.h"

bool HasDriveLetter(const ZString& reference)
{
    return (reference.GetLength() >= 2 && reference.GetAt(1) == u':') ||
           (!reference.isEmpty() && reference.GetAt(0) == u'/');
}

// Secure web references count as web references too: the downloader speaks both.
bool IsHttpUrl(const ZString& reference)
{
    return reference.StartsWith(u"http://") || reference.StartsWith(u"https://");
}
bool IsXmlSource(const ZString& reference) { return reference.StartsWith(u"xml:"); }
bool IsDirSource(const ZString& reference) { return reference.StartsWith(u"dir:"); }

int VideoCaptureIndex(const ZString& reference)
{
    static const ZString base(u"videocapture");
    if (reference.isEqual(base))
        return 0;
    const int n = base.GetLength();
    // Exactly one character may follow the name: "videocapture3" gives 3, while "videocapture12"
    // fails on its length and "videocapture8" on the digit range below.
    if (reference.GetLength() != n + 1 || !reference.StartsWith(base.GetBuffer()))
        return -1;
    const char16_t digit = reference.GetAt(n);
    return digit >= u'0' && digit <= u'7' ? digit - u'0' : -1;
}

MediaKind GetMediaKind(const ZString& reference)
{
    static const char16_t* const pictures[] = {u"BMP", u"JPG", u"JPE", u"JPEG", u"PNG", u"TGA", u"DDS", u"DIB"};
    static const char16_t* const videos[] = {u"ASF", u"AVI", u"MPG", u"MPEG", u"VOB", u"QT", u"WMV", u"MOV"};
    static const char16_t* const audio[] = {u"MP3", u"WAV", u"MID", u"WMA"};
    const ZString ext = reference.GetExtension();
    for (const char16_t* e : pictures)
        if (ext.isEqual(ZString(e)))
            return MediaPicture;
    for (const char16_t* e : videos)
        if (ext.isEqual(ZString(e)))
            return MediaVideo;
    for (const char16_t* e : audio)
        if (ext.isEqual(ZString(e)))
            return MediaAudio;
    return VideoCaptureIndex(reference) >= 0 ? MediaVideoCapture : MediaOther;
}

bool ShouldStreamMedia(const ZString& reference)
{
    if (!GetSourceSettings().GetStreamFromInternet() || !IsHttpUrl(reference))
        return false;
    const MediaKind kind = GetMediaKind(reference);
    return kind == MediaVideo || kind == MediaAudio;
}

ZString MakeShowRelativePath(const ZString& path, const ZString& showPath)
{
    if (path.isEmpty())
        return ZString();
    if (IsXmlSource(path) || IsDirSource(path) || showPath.isEmpty())
        return path;
    ZString folder = showPath.GetDirectory();
    // The lower-case copies serve the comparison only. The result is cut from the original path,
    // so it keeps its case; n indexes both texts, which relies on lower-casing not changing the
    // length.
    ZString lowerPath = path;
    lowerPath.MakeLower();
    folder.MakeLower();
    const int n = folder.GetLength();
    if (lowerPath.GetLength() < n || lowerPath.View().substr(0, static_cast<size_t>(n)) != folder.View())
        return path;
    if (lowerPath.GetLength() == n)
        return ZString();
    // A matching prefix is not enough: with the show in "C:\show", the path "C:\shows\a.jpg" also
    // matches 7 characters, but its character 7 is 's', so it stays absolute.
    const char16_t sep = path.GetAt(n);
    if (sep != u'\\' && sep != u'/')
        return path;
    if (path.GetLength() == n + 1)
        return ZString();
    // The constructor takes the first and last index, both included: "C:\show\media\a.jpg" with n
    // = 7 is cut from 8 to 18 and gives "media\a.jpg".
    return ZString(path.GetBuffer(), n + 1, path.GetLength() - 1);
}
