// Text through the selected font: Qt lays out and rasterises the characters,
// the device context gives colour, background mode and alignment.
#include "platform/win/gdi_store.h"

#include <QFontMetrics>
#include <QPainter>

namespace zplat {
namespace {

// The length is passed along, so the text needs no terminator and a null character inside it does
// not cut it short.
QString ToQString(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The system's prefix rule: "&x" underlines x, "&&" is one ampersand. We draw
// no underline and keep the character.
QString StripPrefixes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping the "&" copies whatever follows without looking at it: "a&&b&c" becomes "a&bc".
        // A lone "&" at the very end has nothing after it and is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// Centring wins when DT_CENTER and DT_RIGHT are both set. Vertical placement counts for a single
// line only; with several lines the text starts at the top, and only then may it wrap.
int QtFlags(unsigned format)
{
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
        flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    return flags;
}

}  // namespace

// With DT_CALCRECT it only measures, changes rect and returns before a target is looked up, so
// measuring works with no bitmap selected. Otherwise rect stays as it was. The result is the
// text's height, or 0 when there is no device context or nothing to draw into.
int DrawText(DcHandle dc, const std::u16string& text, Rect& rect, unsigned format)
{
    DcRecord* d = FindDc(dc);
    if (!d)
        return 0;
    QString s = ToQString(text);
    if (!(format & DT_NOPREFIX))
        s = StripPrefixes(s);
    // A line break turns into one space: "a\r\nb" is shown as "a b".
    if (format & DT_SINGLELINE)
        s.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    const QFont font = DcFont(*d);
    const QFontMetrics metrics(font);
    const QRect box(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    const int flags = QtFlags(format);
    if ((format & DT_CALCRECT) && (format & DT_SINGLELINE)) {
        rect.right = rect.left + metrics.horizontalAdvance(s);
        rect.bottom = rect.top + metrics.height();
        return metrics.height();
    }
    if (format & DT_CALCRECT) {
        // Without wrapping, a width of 1 << 20 (1048576) pixels stands for no limit. With wrapping
        // the width is at least 1, even for an empty rectangle.
        const int wrapWidth = (flags & Qt::TextWordWrap) ? std::max(1, box.width()) : 1 << 20;
        QRect measured = metrics.boundingRect(QRect(rect.left, rect.top, wrapWidth, 1 << 20),
                                              (flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter |
                                                         Qt::AlignBottom)) | Qt::AlignLeft | Qt::AlignTop,
                                              s);
        rect.right = rect.left + measured.width();
        rect.bottom = rect.top + measured.height();
        return measured.height();
    }
    QImage* image = DcTarget(dc);
    if (!image)
        return 0;
    QString shown = s;
    if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE))
        shown = metrics.elidedText(s, Qt::ElideRight, box.width());
    QPainter painter(image);
    painter.setFont(font);
    if (!(format & DT_NOCLIP))
        painter.setClipRect(box);
    const QRect drawn = painter.boundingRect(box, flags, shown);
    // The part that can change: without DT_NOCLIP, text 130 pixels wide in a box 100 wide touches
    // 100 at most. It is kept inside the image as well.
    const QRect touched = ((format & DT_NOCLIP) ? drawn : drawn & box) & image->rect();
    const QImage before = image->copy(touched);
    if (d->bkMode == OPAQUE)
        painter.fillRect(drawn, QColor(ColorRefToRgb(d->bkColor)));
    painter.setPen(QColor(ColorRefToRgb(d->textColor)));
    painter.drawText(box, flags, shown);
    painter.end();
    // The same text drawn again over itself changes nothing and asks for no repaint.
    if (image->copy(touched) != before)
        DcChanged(dc, touched);
    // The full height of the laid-out text, even where the box clipped it.
    return drawn.height();
}

// The point (x, y) is the top left corner of the text. Nothing is treated as a prefix here, so "&"
// is drawn as it stands.
bool TextOut(DcHandle dc, int x, int y, const std::u16string& text)
{
    DcRecord* d = FindDc(dc);
    QImage* image = DcTarget(dc);
    if (!d || !image)
        return false;
    const QString s = ToQString(text);
    const QFont font = DcFont(*d);
    const QFontMetrics metrics(font);
    const QRect drawn(x, y, metrics.horizontalAdvance(s), metrics.height());
    // Glyphs can reach a little past their advance box, so two more pixels on each side are
    // compared and repainted.
    const QRect touched = drawn.adjusted(-2, -2, 2, 2) & image->rect();
    const QImage before = image->copy(touched);
    QPainter painter(image);
    painter.setFont(font);
    if (d->bkMode == OPAQUE)
        painter.fillRect(drawn, QColor(ColorRefToRgb(d->bkColor)));
    painter.setPen(QColor(ColorRefToRgb(d->textColor)));
    // Qt places text by its baseline, hence the ascent: y = 10 with an ascent of 12 draws on 22.
    painter.drawText(x, y + metrics.ascent(), s);
    painter.end();
    if (image->copy(touched) != before)
        DcChanged(dc, touched);
    return true;
}

// Uses the same measures as the background box in TextOut, so the two agree. Width and height are
// left alone when it returns false.
bool GetTextExtentPoint32(DcHandle dc, const std::u16string& text, int& width, int& height)
{
    DcRecord* d = FindDc(dc);
    if (!d)
        return false;
    const QFontMetrics metrics(DcFont(*d));
    width = metrics.horizontalAdvance(ToQString(text));
    height = metrics.height();
    return true;
}

}  // namespace zplat
