/*
 * Finds what can be opened for a media reference, testing in a fixed order: capture device, URL,
 * show on a web server, file as stored, file below the show's folder, and last a search through
 * the media folders. Local paths are handled with backslashes inside and returned with slashes.
 * When no local file is found the user gets the message here, so a caller can simply stop on the
 * empty text.
 */
#include "foundation/message_box.h"
#include "sources/download_cache.h"
#include "sources/media_reference.h"
#include "sources/source_files.h"

#include <string>

const char16_t* const kDevelopmentFolder = u"c:\\zanthmirova dx9\\development";

namespace {

ZString Replaced(ZString s, const char16_t* find, const char16_t* repl)
{
    s.ReplaceAll(ZString(find), ZString(repl));
    return s;
}

ZString Quoted(const ZString& s) { return ZString(u"\"") + s + u"\""; }

void ReportCouldNotOpen(const ZString& reference)
{
    ShowMessage(ZString(u"Could not open:\n\n") + Quoted(Replaced(reference, u"\\", u"/")), MESSAGE_ERROR);
}

ZString ResolveUrl(const ZString& reference, bool fetch)
{
    const ZString url = Replaced(reference, u"\\", u"/");
    // Without fetch the URL is returned unchecked. A streamed URL skips the cache because the
    // player reads it itself.
    if (!fetch || ShouldStreamMedia(url))
        return url;
    // Success returns the URL and not the cached file's path; the caller looks that up in the
    // cache, as ZPool::LoadXml does.
    if (g_pDownloadCache && g_pDownloadCache->Fetch(url))
        return url;
    return ZString();
}

// Where `what` (lower case) first occurs in s without regard to ASCII case, or npos.
// Names are compared this way; the text itself keeps the case it was given, so a
// file system that tells Show.zm from show.zm opens the one that was named.
size_t FindNoCase(std::u16string_view s, std::u16string_view what)
{
    if (what.size() > s.size())
        return std::u16string_view::npos;
    for (size_t i = 0; i + what.size() <= s.size(); ++i) {
        size_t k = 0;
        for (; k < what.size(); ++k) {
            char16_t c = s[i + k];
            // Only A to Z of s are folded, so `what` must already be lower case or it can't match.
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c + 32);
            if (c != what[k])
                break;
        }
        if (k == what.size())
            return i;
    }
    return std::u16string_view::npos;
}

ZString Slice(const ZString& s, size_t from, size_t count = std::u16string_view::npos)
{
    return ZString(std::u16string(s.View().substr(from, count)).c_str());
}

// Text before the first occurrence of `what`, or the whole text.
ZString CutBefore(const ZString& s, const char16_t* what)
{
    const size_t at = FindNoCase(s.View(), what);
    return at == std::u16string_view::npos ? s : Slice(s, 0, at);
}

// The path as the user reads it and the system opens it: with slashes.
ZString PlatformForm(const ZString& path) { return Replaced(path, u"\\", u"/"); }

}  // namespace

ZString ResolveMediaPath(const ZString& reference, const ZString& showPath, bool fetch, bool search)
{
    if (reference.isEmpty())
        return ZString();
    if (VideoCaptureIndex(reference) >= 0)
        return reference;
    const ZString folder = showPath.isEmpty() ? ZString() : showPath.GetDirectory();

    if (IsHttpUrl(reference))
        return ResolveUrl(reference, fetch);

    if (IsHttpUrl(folder)) {
        if (HasDriveLetter(reference)) {
            ShowMessage(ZString(u"Error loading:\n\n") + Quoted(reference) +
                            u"\n\nShows stored on a web server can't use local media files. You have to save the "
                            u"show to your harddisk with the menu item FILE / SAVE SHOW + ALL MEDIA FILES... before "
                            u"you can edit it.",
                        MESSAGE_ERROR);
            return ZString();
        }
        return ResolveUrl(folder + u"/" + reference, fetch);
    }

    // The separators must be unified before the searches below, whose patterns are written with
    // backslashes.
    ZString ref = Replaced(reference, u"/", u"\\");
    const ZString program = SourceExeDirectory();
    {
        const size_t dev = FindNoCase(ref.View(), kDevelopmentFolder);
        // Only the matched part is exchanged: with the program in "D:\app", the development folder
        // followed by "\media\a.jpg" becomes "D:\app\media\a.jpg".
        if (dev != std::u16string_view::npos)
            ref = Slice(ref, 0, dev) + program + Slice(ref, dev + std::char_traits<char16_t>::length(kDevelopmentFolder));
    }

    // A path such as "/home/a.jpg" starts with a backslash by now, so HasDriveLetter no longer
    // recognises it and the second test is needed.
    if ((HasDriveLetter(ref) || ref.GetAt(0) == u'\\') && SourceFileExists(ref))
        return PlatformForm(ref);
    {
        ZString candidate = folder;
        // A reference that brings its own leading backslash is joined without a second one.
        if (ref.GetAt(0) != u'\\')
            candidate.AppendChar(u'\\');
        candidate.Append(ref);
        if (SourceFileExists(candidate))
            return PlatformForm(candidate);
    }
    if (!search) {
        ReportCouldNotOpen(ref);
        return ZString();
    }

    const ZString fileName = ref.GetFileName();
    ZString tail = ref;
    // The tail keeps the subfolders below the media folder: "C:\old\media\textures\sky\a.jpg"
    // gives "textures\sky\a.jpg", while the file name alone would lose "sky". The 6 is the length
    // of "media\".
    const size_t media = FindNoCase(tail.View(), u"media\\");
    if (media != std::u16string_view::npos)
        tail = Slice(tail, media + 6);
    // For a show in "D:\work\media\shows" this gives "D:\work", so that the sibling media folders
    // are reached. Without "\media\" in it, the folder stays whole.
    const ZString showBase = CutBefore(Replaced(folder, u"/", u"\\"), u"\\media\\");

    static const char16_t* const subfolders[] = {u"\\",          u"\\media\\",          u"\\media\\audio\\",
                                                 u"\\media\\content\\", u"\\media\\eps\\",      u"\\media\\textures\\",
                                                 u"\\media\\videos\\",  u"\\media\\effects\\",  u"\\media\\models\\"};
    const ZString roots[] = {program, folder, showBase};
    // Up to 3 x 9 x 2 = 54 candidates are tried and the first existing file wins. The root is the
    // outer loop, so a match anywhere below the program's folder comes before one below the
    // show's.
    for (const ZString& root : roots) {
        for (const char16_t* sub : subfolders) {
            // The cast gives both pointers one type, which the braced list needs since only
            // fileName is const.
            for (const ZString* name : {&fileName, static_cast<const ZString*>(&tail)}) {
                const ZString candidate = root + sub + *name;
                if (SourceFileExists(candidate))
                    return PlatformForm(candidate);
            }
        }
    }
    ReportCouldNotOpen(ref);
    return ZString();
}
