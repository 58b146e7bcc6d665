// Every dialog of the editor opened by its real procedure on a virtual X
// server and photographed from the screen (build/test_artifacts/dialogs/<id>.png),
// then laid out on one contact sheet (contact_sheet.png there) for the user guide.
// Without Xvfb the pictures come from the offscreen platform instead.
#include <gtest/gtest.h>

#include "app/editor_dialogs.h"
#include "app/settings.h"
#include "export/device_choosers.h"
#include "foundation/message_box.h"
#include "foundation/modal_dialog_driver.h"
#include "resources/resources.h"
#include "show/layer_dialogs.h"
#include "ui/dialogs/editor_dialog_set.h"
#include "virtual_x.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace zplat;

namespace {

// The path is built on the first call and kept in a function static, so the returned reference
// stays valid for the whole run. Callers append a file name with +, which makes a new string and
// leaves the folder unchanged.
const QString& Folder()
{
    static const QString folder = QString::fromStdString(std::string(ZM_BINARY_DIR) + "/test_artifacts/dialogs");
    return folder;
}

// Lets the window system show and paint the dialog, and the dialog procedure
// answer its paint messages: until the window is exposed (at most 5 s on a
// busy machine), then 300 ms more for the paint that follows.
void Settle(QWidget* w)
{
    using Clock = std::chrono::steady_clock;
    // One pass gives Qt up to 20 ms of events, then empties the zplat message queue, which has its
    // own peek and dispatch calls. Both are needed for the dialog procedure to answer its paint
    // messages.
    const auto pump = [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        WindowMessage m;
        while (PeekMessage(m, true))
            DispatchMessage(m);
    };
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    // windowHandle() is null until the native window exists, so it is tested before isExposed().
    // Running out of time is not an error here: the wait below still follows and the picture is
    // taken anyway.
    while (Clock::now() < giveUp && !(w->windowHandle() && w->windowHandle()->isExposed()))
        pump();
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < until)
        pump();
}

// The picture stays null when no dialog came up or its handle has no widget, and both SaveSheet
// and the test check for that.
struct Shot {
    int id = 0;
    QString caption;
    QImage picture;
};

// The dialog's pixels: from the screen on X, else drawn by the widget itself.
QImage Photograph(WindowHandle dialog)
{
    QWidget* w = detail::WidgetOf(dialog);
    if (!w)
        return QImage();
    // The wait has to come before either way of grabbing, or the picture could show a window that
    // has not been painted yet.
    Settle(w);
    // Window 0 is the whole screen, so the dialog is cut out by its geometry, which leaves out the
    // window frame. What the X server really shows is recorded, including anything lying over the
    // dialog.
    if (QGuiApplication::platformName() == QStringLiteral("xcb") && QGuiApplication::primaryScreen()) {
        const QRect g = w->geometry();
        return QGuiApplication::primaryScreen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
    }
    return w->grab().toImage();
}

// Opens one dialog with `open`, photographs it once it is up and cancels it.
Shot Take(int id, const std::function<void()>& open)
{
    Shot shot;
    shot.id = id;
    // The handler is set before open() because the dialog is modal: it has to be photographed and
    // closed while open() is still running. Capturing shot by reference works because shot lives
    // until Take returns.
    modal_test::OnNextModalDialog([&shot](WindowHandle dialog) {
        shot.caption = QString::fromStdU16String(GetWindowText(dialog));
        shot.picture = Photograph(dialog);
        modal_test::CloseWindow(dialog);
    });
    open();
    return shot;
}

// Fills the sheet row by row in the order of the vector. A shot without a picture still gets its
// tile and its label, so a gap can be seen.
void SaveSheet(const std::vector<Shot>& shots, const QString& path)
{
    // kTile is the distance between columns, so a tile is 400 - 16 = 384 pixels wide. Its height
    // is the 340 of the picture box plus the 34 of the label strip.
    constexpr int kColumns = 4, kTile = 400, kPictureBox = 340, kLabel = 34, kMargin = 16;
    // Rounds up to whole rows: 19 shots give 22 / 4 = 5 rows, 20 give 5 and 21 give 6.
    const int rows = (static_cast<int>(shots.size()) + kColumns - 1) / kColumns;
    // The extra 40 pixels hold the heading above the tiles. Five rows make a sheet of 1616 by 5 *
    // 390 + 56 = 2006 pixels.
    QImage sheet(kColumns * kTile + kMargin, rows * (kPictureBox + kLabel + kMargin) + kMargin + 40,
                 QImage::Format_RGB32);
    // A new QImage has undefined contents, so the background has to be filled before anything is
    // drawn.
    sheet.fill(QColor(228, 231, 238));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(20);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(40, 44, 60));
    p.drawText(QRect(kMargin, 8, sheet.width(), 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ZanthMirova DX9: the editor's dialogs"));
    QFont label(QStringLiteral("DejaVu Sans"));
    label.setPixelSize(13);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        // Shot 5 lands in column 1 of row 1, at x = 16 + 400 = 416 and y = 48 + 390 = 438.
        const QRect tile(kMargin + col * kTile, 48 + row * (kPictureBox + kLabel + kMargin), kTile - kMargin,
                         kPictureBox + kLabel);
        p.fillRect(tile, Qt::white);
        p.setPen(QColor(190, 194, 204));
        // drawRect reaches one pixel beyond the rectangle's width and height, so it is shrunk by
        // one to keep the border on the tile.
        p.drawRect(tile.adjusted(0, 0, -1, -1));
        const QImage& picture = shots[i].picture;
        if (!picture.isNull()) {
            const QSize fitted = picture.size().scaled(tile.width() - 16, kPictureBox - 16, Qt::KeepAspectRatio);
            // Pictures are only ever made smaller. One of 300 by 200 fits the 368 by 324 box and
            // keeps its size, while one of 736 by 400 is halved to 368 by 200.
            const QSize size = picture.width() <= tile.width() - 16 && picture.height() <= kPictureBox - 16
                                   ? picture.size()
                                   : fitted;
            // Centres the picture in the box. At 300 by 200 it sits 42 pixels from the tile's left
            // edge and 8 + 62 = 70 from its top.
            const QRect at(tile.x() + (tile.width() - size.width()) / 2, tile.y() + 8 + (kPictureBox - 16 - size.height()) / 2,
                           size.width(), size.height());
            p.drawImage(at, picture);
            p.setPen(QColor(120, 124, 140));
            p.drawRect(at.adjusted(-1, -1, 0, 0));
        }
        // Font and pen are set again for each tile, since the title font and the border colours
        // were in use before.
        p.setFont(label);
        p.setPen(QColor(40, 44, 60));
        p.drawText(QRect(tile.x() + 8, tile.y() + kPictureBox, tile.width() - 16, kLabel - 4),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(shots[i].id) + QStringLiteral("  ") + shots[i].caption);
    }
    p.end();
    sheet.save(path);
}

TEST(DialogScreenshots, EveryDialogOnTheScreenAndTheContactSheet)
{
    // An existing application object has already fixed its platform, so a server started now would
    // be of no use. The string is left empty and the offscreen branch is taken.
    const std::string display = QCoreApplication::instance() ? std::string() : StartVirtualX();
    if (!display.empty()) {
        // Qt reads these variables when the application object is made, so they must be set before
        // InitWindowSystem().
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        // The final 0 keeps a platform that the environment already names.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        std::printf("No virtual X server: the pictures come from the offscreen platform.\n");
    }
    ASSERT_TRUE(InitWindowSystem());
    QDir().mkpath(Folder());

    ZSettings settings;
    SetSettings(&settings);
    settings.favorites.Add({ZString(u"Intros"), ZString(), 1});
    settings.favorites.Add({ZString(u"Opening"), ZString(u"http://example.org/shows/opening.zm"), 1});
    settings.favorites.Add({ZString(u"Weather"), ZString(u"http://example.org/shows/weather.zm"), 0});
    settings.SetHomePage(ZString(u"http://example.org/shows/index.zm"));
    MessageBoxCapture boxes;
    // Must run before the two references below are taken, as they have to refer to the installed
    // sets.
    InstallEditorDialogSets();
    ZEditorDialogs& editor = EditorDialogs();
    ZLayerDialogs& layer = LayerDialogs();
    const ZString address(u"http://example.org/shows/Intro.title.zm");

    // The openers hold these records by reference, so they are declared here to outlive the table
    // and the loop.
    ZShowSizeRecord size{500, 375, nullptr};
    int32_t length = 20000;
    ZShowPropertiesRecord properties{ZString(u"Intro"), ZString(u"The opening titles"), ZString()};
    ZBackgroundColourRecord background{0.1f, 0.2f, 0.4f, nullptr};
    ZFontDialogRecord font{ZString(u"DejaVu Sans"), 0, ZString(u"Title")};
    ZString text(u"Have more fun with fonts!");
    ZTextureDialogRecord textures;
    ZLayerPropertiesRecord layerProperties{ZString(u"Title"), ZString(u"http://example.org")};
    ZPresetDialogRecord preset;
    preset.presetClass = 3;

    // The number is the template's resource id, which also names the picture file and labels the
    // tile. The order here is the order on the sheet.
    const std::vector<std::pair<int, std::function<void()>>> openers = {
        {159, [&] { editor.ExportMovie(0, 500, 375); }},
        {177, [&] { editor.ExportPicture(0, 500, 375); }},
        {172, [&] { editor.SetShowSize(0, size); }},
        {153, [&] { editor.SetShowLength(0, length); }},
        {203, [&] { editor.ShowProperties(0, properties); }},
        {197, [&] { editor.SetBackgroundColour(0, background); }},
        {174, [&] { editor.SetSafeArea(0); }},
        {160, [&] { layer.ChangeFont(0, font); }},
        {196, [&] { layer.ChangeText(0, text); }},
        {195, [&] { layer.ChangeTexturesAndEffect(0, textures); }},
        {1001, [&] { layer.SetLayerProperties(0, layerProperties); }},
        {173, [&] { layer.LoadPreset(0, preset); }},
        {198, [&] { PickEncoder(0, ZString(), IDD_ENCODER_CHOOSER, IDC_CHOOSER_COMBO); }},
        {199, [&] { PickCaptureDevice(0, ZString(), IDD_CAPTURE_DEVICE_CHOOSER, IDC_CHOOSER_COMBO); }},
        {201, [&] { editor.InternetOptions(0, address); }},
        {200, [&] { editor.AddFavorite(0, address); }},
        {202, [&] { editor.OrganizeFavorites(0); }},
        {149, [&] { editor.About(0); }},
        {176, [&] { editor.VjSettings(0); }},
    };
    std::vector<Shot> shots;
    std::set<int> covered;
    for (const auto& [id, open] : openers) {
        SCOPED_TRACE(id);
        ASSERT_NE(FindDialogResource(id), nullptr);
        Shot shot = Take(id, open);
        ASSERT_FALSE(shot.picture.isNull());
        EXPECT_TRUE(shot.picture.save(Folder() + QStringLiteral("/%1.png").arg(id)));
        // Something was painted: more than one colour in the picture.
        std::set<QRgb> colours;
        // Looks at every third pixel of every third row and stops collecting at three colours, the
        // number the check below asks for.
        for (int y = 0; y < shot.picture.height(); y += 3)
            for (int x = 0; x < shot.picture.width() && colours.size() < 3; x += 3)
                colours.insert(shot.picture.pixel(x, y));
        EXPECT_GE(colours.size(), 3u);
        covered.insert(id);
        shots.push_back(std::move(shot));
    }
    // Dialog templates that no opener above knows yet are shown as their
    // template lays them out (the tool window, 147, is a window of its own).
    for (int id = 100; id <= 1100; ++id) {
        const DialogTemplate* t = FindDialogResource(id);
        // Ids with no template are passed over, as are those already photographed through their
        // real procedure.
        if (!t || id == 147 || covered.count(id))
            continue;
        std::printf("Dialog %d is shown from its template only.\n", id);
        shots.push_back(Take(id, [t] {
            // A minimal procedure that ends the dialog on OK or Cancel and does nothing else, so
            // the controls show what the template gives them.
            DialogBoxFromTemplate(*t, 0, [](const WindowMessage& m) {
                if (m.message == WM_COMMAND && (LowWordW(m.wParam) == IDOK || LowWordW(m.wParam) == IDCANCEL))
                    EndDialog(m.window, LowWordW(m.wParam));
                return LResult(0);
            });
        }));
        shots.back().picture.save(Folder() + QStringLiteral("/%1.png").arg(id));
    }
    SaveSheet(shots, Folder() + QStringLiteral("/contact_sheet.png"));
    // The settings are a local of this test, so the global pointers are cleared before it goes out
    // of scope.
    SetEditorDialogs(nullptr);
    SetLayerDialogs(nullptr);
    SetSettings(nullptr);
}

}  // namespace
