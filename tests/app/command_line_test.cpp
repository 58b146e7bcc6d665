/*
 * Hands argument lists straight to ParseCommandLine and compares the options it fills in, with no
 * application started. A small helper puts a program name in front and supplies the window check,
 * so the /W rows need no real window. Rows that test a switch pass a show path before it, because
 * the first argument is taken as the path even when it looks like a switch. The usage test catches
 * the message box instead of showing it, and the relative path test depends on the current
 * directory.
 */
#include "app/command_line.h"

#include "foundation/display_path.h"
#include "foundation/message_box.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <vector>

namespace {

struct Parsed {
    bool result;
    ZCommandLineOptions options;
};

// Callers pass only what follows the program name. The list is taken by value, so the insertion
// below stays local.
Parsed Parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "zanthmirova");
    Parsed p;
    // The callback decides which numbers name a window: 1234567 does, so /W=7654321 is well formed
    // but still leaves parentWindow at 0.
    p.result = ParseCommandLine(p.options, static_cast<int>(args.size()), args.data(),
                                [](zplat::NativeWindowId id) { return id == 1234567; });
    return p;
}

TEST(CommandLine, NoArgumentsIsTheEditor)
{
    Parsed p = Parse({});
    EXPECT_TRUE(p.result);
    EXPECT_TRUE(p.options.showPath.isEmpty());
}

TEST(CommandLine, UsageTextEndsTheProgram)
{
    // The capture has to exist before the parse, because the box is raised inside
    // ParseCommandLine.
    MessageBoxCapture capture;
    Parsed p = Parse({"/?", "/F"});
    EXPECT_FALSE(p.result);
    ASSERT_EQ(capture.Shown().size(), 1u);
    // The box shows the example path in the platform's form.
    EXPECT_TRUE(capture.Shown()[0].text.isEqual(DisplayPath(CommandLineUsageText())));
    EXPECT_NE(capture.Shown()[0].text.ToUtf8().find("/E=\"d:/temp/test.bmp\""), std::string::npos);
    EXPECT_EQ(capture.Shown()[0].icon, MessageIcon::Information);
    const std::string text = CommandLineUsageText().ToUtf8();
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // check.
    EXPECT_EQ(text.rfind("Plays a ZanthMirova show\n\nZanthMirova [<PATH>] [/?] [/F]", 0), 0u);
    EXPECT_NE(text.find("/W=<HWND>\tPlays the show in a child window of <HWND> (unsigned decimal number)\n"),
              std::string::npos);
    EXPECT_NE(text.find("ZanthMirova media/shows/example1.zm /Q /S /E=\"d:\\temp\\test.bmp\"\n"), std::string::npos);
}

TEST(CommandLine, SwitchTable)
{
    struct Case {
        const char* arg;
        bool fullscreen, looping, quit, silent;
        zplat::NativeWindowId parent;
        const char* exportPath;
        int order, cpu;
    };
    // A valid /W also turns on quitAfterPlaying. /E keeps the case of the name but ends it in a
    // lower-case .bmp, adding the extension to "frame". /O takes a single letter in either case,
    // so RANDOM leaves the order at 0, and a negative or non-numeric /C leaves the pause at 0.
    const Case cases[] = {
        {"/F", true, false, false, false, 0, "", 0, 0},
        {"/l", false, true, false, false, 0, "", 0, 0},
        {"/Q", false, false, true, false, 0, "", 0, 0},
        {"/S", false, false, false, true, 0, "", 0, 0},
        {"/W=1234567", false, false, true, false, 1234567, "", 0, 0},
        {"/W=7654321", false, false, false, false, 0, "", 0, 0},   // names no window: ignored
        {"/W=0", false, false, false, false, 0, "", 0, 0},
        {"/E=C:\\Out\\Shot.BMP", false, false, false, false, 0, "C:\\Out\\Shot.bmp", 0, 0},
        {"/e=frame", false, false, false, false, 0, "frame.bmp", 0, 0},
        {"/E=\"/tmp/My Shot.bmp\"", false, false, false, false, 0, "/tmp/My Shot.bmp", 0, 0},
        {"/O=R", false, false, false, false, 0, "", 1, 0},
        {"/o=a", false, false, false, false, 0, "", 2, 0},
        {"/O=RANDOM", false, false, false, false, 0, "", 0, 0},
        {"/C=20", false, false, false, false, 0, "", 0, 20},
        {"/C=abc", false, false, false, false, 0, "", 0, 0},
        {"/C=-5", false, false, false, false, 0, "", 0, 0},
        {"/X", false, false, false, false, 0, "", 0, 0},
        {"/FF", false, false, false, false, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        Parsed p = Parse({"/shows/a.zm", c.arg});
        SCOPED_TRACE(c.arg);
        EXPECT_TRUE(p.result);
        EXPECT_EQ(p.options.fullscreen, c.fullscreen);
        EXPECT_EQ(p.options.looping, c.looping);
        EXPECT_EQ(p.options.quitAfterPlaying, c.quit);
        EXPECT_EQ(p.options.silent, c.silent);
        EXPECT_EQ(p.options.parentWindow, c.parent);
        EXPECT_EQ(p.options.exportPicturePath.ToUtf8(), c.exportPath);
        EXPECT_EQ(p.options.order, c.order);
        EXPECT_EQ(p.options.cpuPause, c.cpu);
    }
}

TEST(CommandLine, ShowPathRules)
{
    // Switches count only from the second argument on.
    Parsed flag = Parse({"/F"});
    EXPECT_EQ(flag.options.showPath.ToUtf8(), "/F");
    EXPECT_FALSE(flag.options.fullscreen);

    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    Parsed relative = Parse({"media/Shows/demo.zm"});
    // Only the relative path is joined to the current directory; the web address and the
    // drive-letter path below come back unchanged.
    EXPECT_EQ(relative.options.showPath.ToUtf8(), std::string(cwd) + "/media/Shows/demo.zm");
    EXPECT_EQ(Parse({"http://example.org/a.zm"}).options.showPath.ToUtf8(), "http://example.org/a.zm");
    EXPECT_EQ(Parse({"C:\\shows\\a.zm"}).options.showPath.ToUtf8(), "C:\\shows\\a.zm");
    // Arguments are UTF-8.
    EXPECT_EQ(Parse({"/tmp/K\xC3\xB6ln.zm"}).options.showPath.GetAt(6), u'\u00F6');
}

}  // namespace
