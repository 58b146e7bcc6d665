#include "app/title_text.h"

#include "app/application.h"
#include "app/time_text.h"
#include "locale/zlocale.h"

#include <string>

namespace titletext {

namespace {

constexpr const char16_t* kProduct = u"ZanthMirova DX9";

ZString InterfaceText(int index, const char16_t* english)
{
    if (g_pLocale) {
        ZString t = g_pLocale->GetText(1, index);
        if (!t.isEmpty())
            return t;
    }
    return ZString(english);
}

ZString Number(int n) { return ZString::FromUtf8(std::to_string(n)); }

}  // namespace

ZString StateText(int state, int exportMovieMethod)
{
    switch (state) {
    case PlayingWindowed:
        return InterfaceText(15, u"Playing");
    case ExportingMovie:
        return exportMovieMethod < 3 ? InterfaceText(16, u"Exporting Movie...")
                                     : InterfaceText(20, u"Exporting Frames...");
    case VjPlayback:
        return InterfaceText(17, u"MIDI");
    case PlayingFolder:
        return InterfaceText(18, u"Demo");
    default:
        return ZString();
    }
}

ZString TitleText(const TitleInfo& info)
{
    ZString title;
    if (!info.showTitle.isEmpty()) {
        title = info.showTitle;
        title.Append(u" - ");
        title.Append(kProduct);
    } else {
        title = kProduct;
        title.Append(u" - ");
        title.Append(info.path.isEmpty() ? InterfaceText(12, u"Untitled") : info.path.GetFileName());
    }
    if (info.modified)
        title.Append(u" *");
    title.Append(u" (");
    title.Append(Number(info.renderWidth));
    title.Append(u",");
    title.Append(Number(info.renderHeight));
    title.Append(u") ");
    title.Append(timetext::FormatTimeText(info.length));
    title.Append(u" (");
    title.Append(Number(info.loopsPlayed + 1));
    title.Append(u"/");
    title.Append(Number(info.poolResults < 1 ? 1 : info.poolResults));
    title.Append(u")  ");
    title.Append(StateText(info.state, info.exportMovieMethod));
    return title;
}

ZString LayerEntryText(int index, int parentNumber, int grandparentNumber, const ZString& name, bool animated)
{
    ZString text = InterfaceText(11, u"LAYER");
    text.Append(u" ");
    text.Append(Number(index + 1));
    if (parentNumber > 0) {
        text.Append(u" (");
        text.Append(Number(parentNumber));
        text.Append(u")");
        if (grandparentNumber > 0) {
            text.Append(u" (");
            text.Append(Number(grandparentNumber));
            text.Append(u")");
        }
    }
    text.Append(u": ");
    text.Append(name);
    if (animated)
        text.Append(u" +");
    return text;
}

}  // namespace titletext
