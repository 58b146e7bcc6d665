// Every caption of the tool window and of the editor's dialogs fits its
// control in the built-in English and in every locale file shipped in
// Media/Locales: the text's advance in the control's own font against the room
// the style leaves for it (beside the check mark, inside the button frame).
// Each locale file also gives every list the locale format carries, in full.
#include "app/editor_dialogs.h"
#include "app/settings.h"
#include "export/device_choosers.h"
#include "foundation/message_box.h"
#include "foundation/modal_dialog_driver.h"
#include "foundation/text_table_file.h"
#include "locale/zlocale.h"
#include "platform/win/widget_handles.h"
#include "platform/win/window_system.h"
#include "resources/resources.h"
#include "show/layer_dialogs.h"
#include "ui/dialogs/editor_dialog_set.h"
#include "ui/tool_window.h"
#include "ui/ui_container.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace zplat;
namespace fs = std::filesystem;

namespace {

// Directory iteration has no defined order, so the paths are sorted to keep the order of the
// windows and of the failure messages stable.
std::vector<fs::path> ShippedLocales()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(ZM_SOURCE_DIR) / "media" / "Locales"))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Returns the width of the widest line. Each line is measured separately because horizontalAdvance
// does not break text at line ends; an empty text gives 0.
int Advance(const QWidget* w, const QString& text)
{
    const QFontMetrics metrics(w->font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The widths a caption needs and has, or false for a widget without a caption.
bool MeasureCaption(QWidget* w, QString& text, int& need, int& room)
{
    // Takes the widget's size, state and font, from which the style works out the rectangle left
    // for the caption.
    QStyleOptionButton option;
    option.initFrom(w);
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
        text = check->text();
        option.text = text;
        room = w->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, w).width();
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        text = radio->text();
        option.text = text;
        room = w->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, w).width();
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        text = button->text();
        option.text = text;
        room = w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w).width();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        // The title stands in the frame's top edge, indented from both sides.
        text = group->title();
        // A group box 200 pixels wide therefore leaves 184 for its title.
        room = w->width() - 16;
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        text = label->text();
        // The contents rectangle already excludes the label's frame and margins.
        room = label->contentsRect().width();
    } else {
        return false;
    }
    // A doubled ampersand is drawn as a single one, so "Sound && Picture" is measured as "Sound &
    // Picture".
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    need = Advance(w, text);
    // A widget of a known kind with an empty caption is treated like one without a caption.
    return !text.isEmpty();
}

// "where: text (need > room)" for every caption of the window that does not fit.
std::vector<std::string> Overflows(WindowHandle window, const std::string& where)
{
    std::vector<std::string> found;
    QWidget* top = detail::WidgetOf(window);
    // A missing window counts as a finding, so that it cannot pass as a window in which everything
    // fits.
    if (!top)
        return {where + ": no window"};
    for (QWidget* w : top->findChildren<QWidget*>()) {
        // isHidden is true only for widgets hidden themselves, so children of a window that is not
        // on screen are still measured.
        if (w->isHidden())
            continue;  // the tool window's buttons that the skin buttons stand in for
        QString text;
        int need = 0, room = 0;
        // A caption exactly as wide as its room still fits.
        if (MeasureCaption(w, text, need, room) && need > room)
            found.push_back(where + ": \"" + text.toStdString() + "\" needs " + std::to_string(need) + " pixels, has " +
                            std::to_string(room));
    }
    return found;
}

// Sets up what the tool window and the dialogs need, once for each test. The locale is not part of
// it: a test points g_pLocale at the language it wants before calling EveryWindow.
class CaptionRoom : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A 1280 x 1024 screen, wide enough for the tool window unscaled.
        const std::string config = uitest::TempFolder() + "/screen.json";
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the platform plugin reads it.
        std::ofstream(config) << R"({"screens":[{"name":"s","x":0,"y":0,"width":1280,"height":1024,)"
                                 R"("logicalDpiX":96,"logicalDpiY":96,"dpr":1}]})";
        // Qt reads this variable when the application object is created, so it must be set before
        // the window system starts.
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
        ASSERT_TRUE(InitWindowSystem());
        SetSettings(&settings);
        settings.SetSkin(ZString::FromUtf8(ZM_SOURCE_DIR "/media/Skins/skin.bmp"));
        render = CreateAppWindow(u"render", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                                 [](const WindowMessage&) { return LResult(0); });
        ui.SetRenderWindow(render);
        // Must come before EveryWindow, which opens its dialogs through the installed sets.
        InstallEditorDialogSets();
    }
    void TearDown() override
    {
        DestroyWindow(render);
        // The locales are locals of the test body and are gone by now, also when an assertion left
        // the body early, so the pointer must not outlive them.
        g_pLocale = nullptr;
        SetSettings(nullptr);
    }

    // The tool window with the language applied, and every dialog as its own
    // procedure fills it.
    std::vector<std::string> EveryWindow(const std::string& language)
    {
        std::vector<std::string> found;
        EXPECT_TRUE(ui.CreateToolWindow([](const WindowMessage&) { return LResult(0); }));
        // The captions are replaced after the window exists, so measuring has to wait until this
        // is done.
        ui.ApplyLanguage();
        if (ZToolWindow* tool = ui.GetToolWindow()) {
            const std::vector<std::string> tw = Overflows(tool->GetDialog(), language + " tool window");
            found.insert(found.end(), tw.begin(), tw.end());
            // The picture of the tool window in this language, to be looked at.
            if (QWidget* w = detail::WidgetOf(tool->GetDialog())) {
                // Lets pending layout and paint events run first, so that the picture shows the
                // finished window.
                QCoreApplication::processEvents();
                const fs::path folder = fs::path(ZM_BINARY_DIR) / "test_artifacts";
                fs::create_directories(folder);
                w->grab().save(QString::fromStdString((folder / ("tool_window_" + language + ".png")).string()));
            }
        }
        // Closing it lets the next call create a fresh tool window in its own language.
        ui.CloseToolWindow();

        ZEditorDialogs& editor = EditorDialogs();
        ZLayerDialogs& layer = LayerDialogs();
        const ZString address(u"http://example.org/shows/Intro.title.zm");
        // The records only give the dialogs something to show. The openers hold references to
        // them, which is sound because every opener runs before this function returns.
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
        // The number identifies a dialog in the failure messages; the function beside it opens
        // that dialog. A new dialog has to be added here to be measured.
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
        for (const auto& [id, open] : openers) {
            bool shown = false;
            // The callback must be registered before the dialog is opened, because the opening
            // call does not return until the dialog closes. It measures the captions and then
            // closes the dialog itself. The id is copied by name because a structured binding
            // cannot be captured by default before C++20.
            modal_test::OnNextModalDialog([&, id = id](WindowHandle dialog) {
                shown = true;
                const std::vector<std::string> d = Overflows(dialog, language + " dialog " + std::to_string(id));
                found.insert(found.end(), d.begin(), d.end());
                modal_test::CloseWindow(dialog);
            });
            open();
            // If the dialog never came up, nothing was measured and nothing was found, so this
            // check is what makes the test fail. The remaining dialogs are still tried.
            EXPECT_TRUE(shown) << "dialog " << id;
        }
        return found;
    }

    ZSettings settings;
    ZUiContainer ui;
    WindowHandle render = 0;
    // Takes up message boxes shown while the windows are open, so none of them waits for a user.
    MessageBoxCapture boxes;
};

TEST_F(CaptionRoom, EveryCaptionFitsItsControlInEveryShippedLanguage)
{
    // A locale with no file loaded supplies the built-in English texts.
    ZLocale english;
    g_pLocale = &english;
    std::vector<std::string> found = EveryWindow("English");
    const std::vector<fs::path> files = ShippedLocales();
    // Without this, an empty folder would let the test pass with only English measured.
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        // A new object for each file, so no text of the previous language can remain.
        ZLocale translated;
        ASSERT_TRUE(translated.Load(ZString::FromUtf8(file.string()))) << file;
        g_pLocale = &translated;
        const std::vector<std::string> more = EveryWindow(file.filename().string());
        found.insert(found.end(), more.begin(), more.end());
        // Cleared before the locale is destroyed at the end of this round.
        g_pLocale = nullptr;
    }
    // Findings of all languages are gathered first, so one run lists every caption that is too
    // wide.
    std::string all;
    for (const std::string& line : found)
        all += line + "\n";
    EXPECT_TRUE(found.empty()) << all;
}

TEST(ShippedLocales, EachFileGivesEveryListInFull)
{
    const std::vector<fs::path> files = ShippedLocales();
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        MessageBoxCapture boxes;
        ZLocale locale;
        ASSERT_TRUE(locale.Load(ZString::FromUtf8(file.string())));
        // A file may load and still raise a message, so silence is checked separately.
        EXPECT_TRUE(boxes.Shown().empty());
        // Every text of every section is the file's own.
        EXPECT_GT(locale.GetTextsRead(), 0);
        // Together with the check above, this tells a complete file from one that leaves some
        // texts to the built-in English.
        EXPECT_EQ(locale.GetTextsMissing(), 0);
        // Every list the format carries has its section, even those without texts.
        std::set<std::u16string> keys;
        // Reads the file a second time as plain lines, independently of the locale object, since a
        // section without texts would not show in the counts above.
        ZTextTableFile reader(ZString::FromUtf8(file.string()), false);
        ASSERT_TRUE(reader.IsOk());
        while (reader.ReadLine())
            if (reader.GetTokenCount() > 0)
                keys.insert(std::u16string(reader.GetString(0).View()));
        for (int list = 0; list < ZLocale::dListCount; ++list) {
            const ZString key = ZLocale::GetSectionKey(list);
            // A list with an empty key has no section in the format and is passed over.
            if (!key.isEmpty()) {
                EXPECT_TRUE(keys.count(std::u16string(key.View()))) << "no section " << key.ToUtf8();
            }
        }
    }
}

}  // namespace
