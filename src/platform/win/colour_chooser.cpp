/*
 * Lets the user pick a colour in Qt's own dialog, translating between COLORREF values and QColor
 * on the way in and out. A chooser set by SetColourChooserForTesting answers the whole call
 * instead, before the window system is started. It lives in a function-local static that both
 * public functions reach through TestChooser.
 */
#include "platform/win/colour_chooser.h"

#include "platform/win/dialogs.h"
#include "platform/win/window_system.h"

#include <QColorDialog>

namespace zplat {
namespace {

ColourChooser& TestChooser()
{
    static ColourChooser chooser;
    return chooser;
}

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
QColor FromColorRef(std::uint32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

std::uint32_t ToColorRef(const QColor& c)
{
    return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
           static_cast<std::uint32_t>(c.blue()) << 16;
}

}  // namespace

bool ChooseColour(std::uint32_t& colour, std::uint32_t custom[16])
{
    if (TestChooser())
        return TestChooser()(colour, custom);
    if (!InitWindowSystem())
        return false;
    // Stops at the smaller of the caller's 16 entries and the slots Qt offers.
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, FromColorRef(custom[i]));
    QColorDialog dialog(FromColorRef(colour));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    EnterModalWindow();
    const bool ok = dialog.exec() == QDialog::Accepted;
    LeaveModalWindow();
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
        custom[i] = ToColorRef(QColorDialog::customColor(i));
    if (!ok)
        return false;
    colour = ToColorRef(dialog.selectedColor());
    return true;
}

void SetColourChooserForTesting(ColourChooser chooser)
{
    TestChooser() = std::move(chooser);
}

}  // namespace zplat
