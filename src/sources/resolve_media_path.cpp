#include "foundation/message_box.h"
#include "sources/download_cache.h"
#include "sources/media_reference.h"
#include "sources/source_files.h"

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
    ShowMessage(ZString(u"Could not open:\n\n") + Quoted(reference), MESSAGE_ERROR);
}

ZString ResolveUrl(const ZString& reference, bool fetch)
{
    const ZString url = Replaced(reference, u"\\", u"/");
    if (!fetch || ShouldStreamMedia(url))
        return url;
    if (g_pDownloadCache && g_pDownloadCache->Fetch(url))
        return url;
    return ZString();
}

// Text before the first occurrence of `what`, or the whole text.
ZString CutBefore(const ZString& s, const char16_t* what)
{
    const size_t at = s.View().find(what);
    if (at == std::u16string_view::npos)
        return s;
    return ZString(std::u16string(s.View().substr(0, at)).c_str());
}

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

    if (folder.StartsWith(u"http://")) {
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

    ZString ref = reference;
    ref.MakeLower();
    ref = Replaced(ref, u"/", u"\\");
    const ZString program = SourceExeDirectory();
    ref.ReplaceFirst(ZString(kDevelopmentFolder), program);

    if ((HasDriveLetter(ref) || ref.GetAt(0) == u'\\') && SourceFileExists(ref))
        return ref;
    {
        ZString candidate = folder;
        if (ref.GetAt(0) != u'\\')
            candidate.AppendChar(u'\\');
        candidate.Append(ref);
        if (SourceFileExists(candidate))
            return candidate;
    }
    if (!search) {
        ReportCouldNotOpen(ref);
        return ZString();
    }

    const ZString fileName = ref.GetFileName();
    ZString tail = ref;
    if (tail.Contains(ZString(u"media\\")))
        tail.RightOf(ZString(u"media\\"));
    ZString showBase = Replaced(folder, u"/", u"\\");
    showBase.MakeLower();
    showBase = CutBefore(showBase, u"\\media\\");

    static const char16_t* const subfolders[] = {u"\\",          u"\\media\\",          u"\\media\\audio\\",
                                                 u"\\media\\content\\", u"\\media\\eps\\",      u"\\media\\textures\\",
                                                 u"\\media\\videos\\",  u"\\media\\effects\\",  u"\\media\\models\\"};
    const ZString roots[] = {program, folder, showBase};
    for (const ZString& root : roots) {
        for (const char16_t* sub : subfolders) {
            for (const ZString* name : {&fileName, static_cast<const ZString*>(&tail)}) {
                const ZString candidate = root + sub + *name;
                if (SourceFileExists(candidate))
                    return candidate;
            }
        }
    }
    ReportCouldNotOpen(ref);
    return ZString();
}
