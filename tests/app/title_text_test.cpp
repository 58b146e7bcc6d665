// The window title and the layer list's entries.
#include "app/application.h"
#include "app/title_text.h"

#include <gtest/gtest.h>

using namespace titletext;

// Each test fills in plain values and compares the finished string exactly, so spacing and
// punctuation count as much as the words. No window is created. The second test also runs the
// state wording through a table, and the last covers the layer list's entries.
TEST(TitleText, UntitledModifiedShowWhileEditing)
{
    TitleInfo info;
    info.modified = true;
    info.renderWidth = 500;
    info.renderHeight = 375;
    info.length = 3000;
    info.state = Editing;
    EXPECT_EQ(TitleText(info).ToUtf8(), "ZanthMirova DX9 - Untitled * (500,375) 00:03.000 (1/1)  ");
}

TEST(TitleText, NamesTitlesLoopsAndStates)
{
    TitleInfo info;
    info.path = ZString(u"/home/ann/shows/intro.zm");
    info.renderWidth = 640;
    info.renderHeight = 480;
    info.length = 83450;
    // Loops are shown counting from one, so 2 played gives the 3 in (3/7). The length is in
    // milliseconds: 83450 is 60000 + 23450, hence 01:23.450.
    info.loopsPlayed = 2;
    info.poolResults = 7;
    info.state = PlayingWindowed;
    EXPECT_EQ(TitleText(info).ToUtf8(), "ZanthMirova DX9 - intro.zm (640,480) 01:23.450 (3/7)  Playing");

    // A show title replaces the file name and moves ahead of the program name.
    info.showTitle = ZString(u"My Intro");
    info.state = ExportingMovie;
    info.exportMovieMethod = 2;
    EXPECT_EQ(TitleText(info).ToUtf8(), "My Intro - ZanthMirova DX9 (640,480) 01:23.450 (3/7)  Exporting Movie...");

    struct Row {
        int state, method;
        const char* text;
    };
    const Row rows[] = {
        {Editing, 0, ""},      {PlayingWindowed, 0, "Playing"}, {PlayingFullscreen, 0, ""},
        {WaitingForKey, 0, ""}, {ExportingMovie, 0, "Exporting Movie..."}, {ExportingMovie, 3, "Exporting Frames..."},
        {ExportingMovie, 4, "Exporting Frames..."}, {VjPlayback, 0, "MIDI"}, {PlayingFolder, 0, "Demo"},
        {Closing, 0, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(StateText(r.state, r.method).ToUtf8(), r.text) << r.state << "/" << r.method;
}

TEST(TitleText, LayerEntries)
{
    // Index 4 is shown as LAYER 5; a -1 drops its parenthesised number altogether.
    EXPECT_EQ(LayerEntryText(4, 3, 2, ZString(u"Title"), true).ToUtf8(), "LAYER 5 (3) (2): Title +");
    EXPECT_EQ(LayerEntryText(4, 3, 2, ZString(u"Title"), false).ToUtf8(), "LAYER 5 (3) (2): Title");
    EXPECT_EQ(LayerEntryText(4, 3, -1, ZString(u"Title"), false).ToUtf8(), "LAYER 5 (3): Title");
    EXPECT_EQ(LayerEntryText(0, -1, -1, ZString(u"Camera"), false).ToUtf8(), "LAYER 1: Camera");
}
