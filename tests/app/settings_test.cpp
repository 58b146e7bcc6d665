/*
 * Saves a ZSettings object and compares the file byte for byte, loads that file and hand-written
 * ones into settings objects, and drives the list of recent shows in memory. The first test points
 * ZANTHMIROVA_HOME at its scratch folder before it asks for defaults, because the expected default
 * skin path starts with that folder. Loading is checked in both directions: a good header must
 * bring the values in, while a missing file or another header must return false.
 */
#include "app/settings.h"

#include "foundation/text_table_file.h"
#include "platform/sys/file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Makes the base folder first so that the test's folder has a parent. Nothing is emptied: files of
// an earlier run stay, so a test has to write a file before it reads it.
std::string Scratch(const char* name)
{
    const char* base = std::getenv("ZM_TEST_TMP");
    std::string folder = std::string(base ? base : "/tmp") + "/settings_" + name;
    zplat::MakeFolder(base ? base : "/tmp");
    zplat::MakeFolder(folder);
    return folder;
}

// Widens text to UTF-16 little endian behind the byte order mark FF FE: "A" becomes 41 00. This
// holds for ASCII only, since a multi-byte UTF-8 character would be split into several units.
std::string Utf16File(const std::string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

TEST(Settings, DefaultsAndTheFileByteForByte)
{
    std::string folder = Scratch("golden");
    setenv("ZANTHMIROVA_HOME", folder.c_str(), 1);
    ZSettings settings;
    EXPECT_EQ(settings.GetSkin().ToUtf8(), folder + "\\media\\skins\\skin.bmp");
    EXPECT_EQ(settings.fps, 25.0f);
    EXPECT_TRUE(settings.browserMode);
    // Only the first 15 characters are compared here; the full list stands in the expected file
    // text below.
    EXPECT_EQ(settings.GetTrustedExtensions().ToUtf8().substr(0, 15), "*.ZM;*.BMP;*.JP");

    settings.SetSkin(ZString(u"C:\\skins\\my skin.bmp"));
    settings.fps = 29.97f;
    settings.blur = true;
    settings.AddRecentShow(ZString(u"/shows/a.zm"));
    settings.AddRecentShow(ZString(u"/shows/b.zm"));
    ZFavoriteEntry entry;
    entry.name = ZString(u"Online Demo");
    entry.link = ZString(u"http://example.org/demo.zm");
    settings.favorites.Add(entry);

    std::string path = folder + "/ZanthMirova.ini";
    ASSERT_TRUE(settings.SaveSettings(ZString::FromUtf8(path)));
    // Fields are split by tabs and lines end in CR LF. Strings that are empty or hold a space are
    // quoted, others stand bare. The RecentShow lines run from oldest to newest: entries 9 to 2
    // are empty, then come entry 1 (a.zm) and entry 0 (b.zm).
    std::string expected =
        "ZanthMirova Settings\r\n"
        "Window1\t95\t20\t636\t474\r\n"
        "Window2\t15\t496\r\n"
        "Locale\t\"\"\r\n"
        "Skin\t\"C:\\skins\\my skin.bmp\"\r\n"
        "SafeArea\t5\t5\t5\t5\r\n"
        "FPS\t29.97\r\n"
        "ExportPictureMethod\t0\r\n"
        "ExportMovieMethod\t0\r\n"
        "EncoderName\t\"\"\r\n"
        "VideoCaptureDeviceName\t\"\"\r\n"
        "PAR\t1\r\n"
        "Quality\t1\r\n"
        "Blur\tY\r\n"
        "ScaleDown\tN\r\n"
        "FieldRendering\t0\r\n"
        "ExportLoopingAnimation\tN\r\n"
        "VJ_MIDIChannel\t1\r\n"
        "VJ_Fullscreen\tN\r\n"
        "AttachMenuToRenderWindow\tY\r\n"
        "BrowserMode\tY\r\n"
        "HomePage\t\"\"\r\n"
        "DaysInCache\t8\r\n"
        "ConnectToInternet\tY\r\n"
        "TrustedExtensions\t*.ZM;*.BMP;*.JPG;*.JPEG;*.JPE;*.PNG;*.TGA;*.DDS;*.DIB;*.ASF;*.AVI;*.MPG;*.MPEG;*.VOB;"
        "*.QT;*.WMV;*.MOV;*.MP3;*.WAV;*.MID;*.EPS;*.X;*.FX;*.XML;*.PHP;*.JSP;*.ASP;*.RSS\r\n"
        "StreamFromInternet\tY\r\n"
        "RecentShow\t\"\"\r\nRecentShow\t\"\"\r\nRecentShow\t\"\"\r\nRecentShow\t\"\"\r\n"
        "RecentShow\t\"\"\r\nRecentShow\t\"\"\r\nRecentShow\t\"\"\r\nRecentShow\t\"\"\r\n"
        "RecentShow\t/shows/a.zm\r\n"
        "RecentShow\t/shows/b.zm\r\n"
        "Favorite\t\"Online Demo\"\thttp://example.org/demo.zm\t0\r\n";
    std::string bytes;
    ASSERT_TRUE(zplat::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, Utf16File(expected));

    ZSettings loaded;
    ASSERT_TRUE(loaded.LoadSettingsFrom(ZString::FromUtf8(path)));
    EXPECT_FLOAT_EQ(loaded.fps, 29.97f);
    EXPECT_TRUE(loaded.blur);
    EXPECT_EQ(loaded.GetRecentShow(0).ToUtf8(), "/shows/b.zm");
    EXPECT_EQ(loaded.GetRecentShow(1).ToUtf8(), "/shows/a.zm");
    EXPECT_TRUE(loaded.GetRecentShow(2).isEmpty());
    EXPECT_EQ(loaded.GetWindow2().left, 15);
    // The Window2 line carries two numbers only, so right reads as 0.
    EXPECT_EQ(loaded.GetWindow2().right, 0);
    EXPECT_EQ(loaded.favorites.GetCount(), 1);
    // The skin file does not exist: the default stays.
    EXPECT_EQ(loaded.GetSkin().ToUtf8(), folder + "\\media\\skins\\skin.bmp");

    // Files of older builds hold the header as two tab-separated tokens: they read the same.
    std::string older = bytes;
    std::string header = Utf16File("ZanthMirova Settings");
    std::string tabbed = Utf16File("ZanthMirova\tSettings");
    // Makes sure the replacement below hits exactly the mark and header. Both headers have the
    // same length, as only the space turns into a tab.
    ASSERT_EQ(older.compare(0, header.size(), header), 0);
    older.replace(0, header.size(), tabbed);
    ASSERT_TRUE(zplat::WriteWholeFile(path, older));
    ZSettings tabbedLoad;
    ASSERT_TRUE(tabbedLoad.LoadSettingsFrom(ZString::FromUtf8(path)));
    EXPECT_FLOAT_EQ(tabbedLoad.fps, 29.97f);
    EXPECT_EQ(tabbedLoad.GetRecentShow(0).ToUtf8(), "/shows/b.zm");
    // Later tests in the same process must not see this folder as their home.
    unsetenv("ZANTHMIROVA_HOME");
}

// One settings object goes through all the loads, so each case starts from the values the one
// before left.
TEST(Settings, ForeignMissingAndOddFiles)
{
    std::string folder = Scratch("foreign");
    ZSettings settings;
    EXPECT_FALSE(settings.LoadSettingsFrom(ZString::FromUtf8(folder + "/missing.ini")));

    std::string preset = folder + "/preset.ini";
    // The header names a preset, so the FPS of 50 must not be taken over.
    ASSERT_TRUE(zplat::WriteWholeFile(preset, Utf16File("ZanthMirova Preset 4\r\nFPS\t50\r\n")));
    EXPECT_FALSE(settings.LoadSettingsFrom(ZString::FromUtf8(preset)));
    EXPECT_EQ(settings.fps, 25.0f);

    // FPS is kept to 1..100 so exports never divide by zero; odd values read as 0.
    std::string odd = folder + "/odd.ini";
    // Plain bytes without a mark, with spaces and bare line feeds, load as well. Path99 and
    // Unknown do not make the load fail. Skin names this very file because a skin has to exist to
    // be accepted.
    ASSERT_TRUE(zplat::WriteWholeFile(odd, "ZanthMirova Settings\nFPS 0\nQuality x\nWindow1 1 2\nPath99 /tmp\n"
                                           "Skin " + odd + "\nUnknown 5\n"));
    ASSERT_TRUE(settings.LoadSettingsFrom(ZString::FromUtf8(odd)));
    EXPECT_EQ(settings.fps, 1.0f);
    EXPECT_EQ(settings.quality, 0);
    EXPECT_EQ(settings.GetWindow1().top, 2);
    EXPECT_EQ(settings.GetWindow1().right, 0);
    EXPECT_EQ(settings.GetSkin().ToUtf8(), odd);
    ASSERT_TRUE(zplat::WriteWholeFile(odd, "ZanthMirova Settings\nFPS 1e30\n"));
    ASSERT_TRUE(settings.LoadSettingsFrom(ZString::FromUtf8(odd)));
    EXPECT_EQ(settings.fps, 100.0f);
    // NaN compares false with both limits, so a simple range check would let it through. The load
    // before left 100, so a result of 1 also shows that this line was applied.
    ASSERT_TRUE(zplat::WriteWholeFile(odd, "ZanthMirova Settings\nFPS nan\n"));
    ASSERT_TRUE(settings.LoadSettingsFrom(ZString::FromUtf8(odd)));
    EXPECT_EQ(settings.fps, 1.0f);
}

TEST(Settings, RecentShows)
{
    ZSettings s;
    // Twelve shows go into ten places: /s/0 and /s/1 drop out, leaving /s/11 at entry 0 and /s/2
    // at entry 9.
    for (int i = 0; i < 12; ++i)
        s.AddRecentShow(ZString(u"/s/") + ZString(i, 1, 10));
    EXPECT_EQ(s.GetRecentShow(0).ToUtf8(), "/s/11");
    EXPECT_EQ(s.GetRecentShow(9).ToUtf8(), "/s/2");
    EXPECT_TRUE(s.GetRecentShow(10).isEmpty());
    EXPECT_TRUE(s.GetRecentShow(-1).isEmpty());

    s.AddRecentShow(ZString(u"/S/8"));  // entry 3 in another spelling moves to the front
    EXPECT_EQ(s.GetRecentShow(0).ToUtf8(), "/S/8");
    EXPECT_EQ(s.GetRecentShow(1).ToUtf8(), "/s/11");
    // The order was 11, 10, 9, 8, 7: taking out 8 shifts only the three entries before it, so /s/7
    // stays at entry 4 and nothing falls off the end.
    EXPECT_EQ(s.GetRecentShow(4).ToUtf8(), "/s/7");
    EXPECT_EQ(s.GetRecentShow(9).ToUtf8(), "/s/2");

    s.AddRecentShow(ZString(u"/s/8"));  // entry 0 already: it takes the spelling just opened
    EXPECT_EQ(s.GetRecentShow(0).ToUtf8(), "/s/8");
    EXPECT_EQ(s.GetRecentShow(1).ToUtf8(), "/s/11");
    // An empty path is not added, so the front entry stays.
    s.AddRecentShow(ZString());
    EXPECT_EQ(s.GetRecentShow(0).ToUtf8(), "/s/8");
    s.ClearRecentShows();
    EXPECT_TRUE(s.GetRecentShow(0).isEmpty());
}

}  // namespace
