/*
 * Checks how media references are classified and stored, mostly with tables that pair an input
 * string with its expected result. The functions judge the text alone: prefixes, extensions and a
 * trailing query decide the kind, and no file has to exist. Streaming additionally depends on a
 * settings object registered through a global pointer, which its test has to reset.
 */
#include "sources/media_reference.h"

#include <gtest/gtest.h>

#include "sources/source_settings.h"

TEST(MediaReference, CaptureDeviceNames)
{
    // No digit means device 0, and a single digit from 0 to 7 selects a device. Anything else,
    // including a capital V or a second digit, gives -1 and is no capture device.
    struct Case {
        const char* ref;
        int index;
        int kind;
    } cases[] = {
        {"videocapture", 0, MediaVideoCapture},
        {"videocapture3", 3, MediaVideoCapture},
        {"videocapture7", 7, MediaVideoCapture},
        {"videocapture8", -1, MediaOther},
        {"Videocapture3", -1, MediaOther},
        {"videocapture33", -1, MediaOther},
        {"videocapturex", -1, MediaOther},
        {"xvideocapture", -1, MediaOther},
        {"", -1, MediaOther},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VideoCaptureIndex(ZString(c.ref)), c.index) << c.ref;
        EXPECT_EQ(GetMediaKind(ZString(c.ref)), c.kind) << c.ref;
    }
}

TEST(MediaReference, KindsByExtension)
{
    // The query is cut off before the extension is read, in any case of letters:
    // "picture.JPEG?size=2" is a picture, while "a/b.php?f=c.png" is judged by .php.
    struct Case {
        const char* ref;
        int kind;
    } cases[] = {
        {"picture.JPEG?size=2", MediaPicture}, {"a.bmp", MediaPicture}, {"x.dib", MediaPicture},
        {"http://h/t.PnG", MediaPicture},      {"clip.mov", MediaVideo}, {"c.qt", MediaVideo},
        {"c.vob", MediaVideo},                 {"song.wma", MediaAudio}, {"s.MID", MediaAudio},
        {"notes.txt", MediaOther},             {"noext", MediaOther},   {"a/b.php?f=c.png", MediaOther},
        {"dot.", MediaOther},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMediaKind(ZString(c.ref)), c.kind) << c.ref;
}

TEST(MediaReference, Forms)
{
    EXPECT_TRUE(IsHttpUrl(u"http://a/b"));
    EXPECT_FALSE(IsHttpUrl(u"HTTP://a/b"));
    EXPECT_TRUE(IsHttpUrl(u"https://a/b"));
    EXPECT_FALSE(IsHttpUrl(u"HTTPS://a/b"));
    EXPECT_TRUE(IsXmlSource(u"xml:feed.xml?a/b"));
    EXPECT_FALSE(IsXmlSource(u"XML:feed.xml?a/b"));
    EXPECT_TRUE(IsDirSource(u"dir:pics\\a.jpg"));
    EXPECT_TRUE(HasDriveLetter(u"C:\\a"));
    // A leading slash counts as an absolute path just as a drive letter does.
    EXPECT_TRUE(HasDriveLetter(u"/home/a"));
    EXPECT_FALSE(HasDriveLetter(u"media\\a"));
    EXPECT_FALSE(HasDriveLetter(ZString()));
}

TEST(MediaReference, StreamingNeedsTheSettingAVideoOrAudioUrl)
{
    ZSourceSettingsValues settings;
    // Registers the address, so the change to streamFromInternet below takes effect without
    // another call.
    SetSourceSettings(&settings);
    EXPECT_TRUE(ShouldStreamMedia(u"http://h/clip.avi"));
    EXPECT_TRUE(ShouldStreamMedia(u"http://h/song.mp3?x=1"));
    EXPECT_FALSE(ShouldStreamMedia(u"http://h/pic.jpg"));
    EXPECT_FALSE(ShouldStreamMedia(u"C:\\clip.avi"));
    settings.streamFromInternet = false;
    EXPECT_FALSE(ShouldStreamMedia(u"http://h/clip.avi"));
    // Withdraws the pointer before the local object goes away; without settings, streaming is on.
    SetSourceSettings(nullptr);
    EXPECT_TRUE(ShouldStreamMedia(u"http://h/clip.avi"));
}

TEST(MediaReference, ShowRelativePaths)
{
    struct Case {
        const char* path;
        const char* show;
        const char* stored;
    } cases[] = {
        {"C:\\Shows\\Media\\a.bmp", "C:\\shows\\x.zm", "Media\\a.bmp"},
        {"C:\\Shows2\\a.bmp", "C:\\shows\\x.zm", "C:\\Shows2\\a.bmp"},
        {"dir:C:\\Shows\\pics", "C:\\shows\\x.zm", "dir:C:\\Shows\\pics"},
        {"xml:C:\\Shows\\f.xml?A/B", "C:\\shows\\x.zm", "xml:C:\\Shows\\f.xml?A/B"},
        {"C:\\Shows\\a.bmp", "", "C:\\Shows\\a.bmp"},
        {"", "C:\\shows\\x.zm", ""},
        {"C:\\Shows", "C:\\shows\\x.zm", ""},
        {"C:\\Shows\\", "C:\\shows\\x.zm", ""},
        {"C:\\Shows/sub/a.bmp", "C:\\shows\\x.zm", "sub/a.bmp"},
        {"/home/u/Shows/a.png", "/home/u/shows/x.zm", "a.png"},
        {"C:\\Sho", "C:\\shows\\x.zm", "C:\\Sho"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeShowRelativePath(ZString(c.path), ZString(c.show)).ToUtf8(), c.stored) << c.path;
}
