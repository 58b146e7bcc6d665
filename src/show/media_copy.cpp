/*
 * Copies a layer's media files beside a show file and works out the path text stored for them, so
 * that a show saved with its media refers to the copies by bare name.
 */
#include "show/media_copy.h"

#include "platform/sys/file.h"
#include "show/show_hooks.h"

#include <string>

namespace {
// These name a source of items, not a single file, so they are neither copied nor shortened.
bool IsContentSource(const ZString& path)
{
    return path.StartsWith(u"xml:") || path.StartsWith(u"dir:");
}

bool HasFolderPart(const ZString& path)
{
    for (int i = 0; i < path.GetLength(); ++i)
    {
        const char16_t c = path.GetAt(i);
        if (c == u'\\' || c == u'/' || c == u':')
            return true;
    }
    return false;
}
}

ZString BareFileName(const ZString& path)
{
    return path.GetFileName();
}

// True also covers having nothing to do; only a failed read or write returns false, after a
// message.
bool CopyMediaNextToShow(const ZString& showPath, const ZString& mediaPath)
{
    if (mediaPath.isEmpty() || IsContentSource(mediaPath) || !HasFolderPart(showPath))
        return true;
    const ZString source = MediaPathHooks().LookupDownloadCache(mediaPath);
    const ZString target = showPath.GetDirectory() + u"\\" + mediaPath.GetFileName();
    const std::string sourceUtf8 = source.ToUtf8();
    const std::string targetUtf8 = target.ToUtf8();
    // A file already at the target is never overwritten, which also covers media that already lies
    // beside the show.
    if (!zplat::FileCanBeOpened(sourceUtf8) || zplat::PathExists(targetUtf8))
        return true;
    std::string bytes;
    if (zplat::ReadWholeFile(sourceUtf8, bytes) && zplat::WriteWholeFile(targetUtf8, bytes))
        return true;
    ShowAppHooks().ShowMessage(ZString(u"Could not copy \"") + source + u"\" to \"" + target + u"\".",
                               kMessageError);
    return false;
}

ZString StoredMediaPath(const ZString& showPath, const ZString& mediaPath, bool withMedia)
{
    if (IsContentSource(mediaPath))
        return mediaPath;
    if (withMedia)
        return mediaPath.GetFileName();
    return MediaPathHooks().MakeShowRelativePath(mediaPath, showPath);
}
