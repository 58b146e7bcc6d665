/*
 * Checks undo and redo of a show through the snapshot files they are kept in. An edit writes the
 * whole show as a numbered file in the Undo folder, and the undo ring tracks which snapshot is
 * current and how many can be reached. Undo and Redo load a neighbouring snapshot back into the
 * show, which replaces its layers, so a layer must be fetched again with GetLayer after either
 * call. The tests cover walking the ring, dropping a branch, snapshots that can't be read or
 * written, and exact restoration compared through the bytes of saved files.
 */
#include "show_fixture.h"

#include "show/layer_factory.h"

#include <filesystem>

namespace {

// Snapshots are states, not steps: the new show is the first, and two renames make three. Undo can
// therefore be called twice from the last one.
TEST_F(ShowTest, EachEditWritesOneSnapshotAndUndoRedoWalkThem)
{
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(u"Hello", ZString()));
    ASSERT_TRUE(show.WriteShow(Path("own.zm"), false));
    // The new show's own state is the one snapshot, and saving to a file adds none. With nothing
    // before it, the Undo command stays off.
    EXPECT_EQ(show.GetUndoRing().GetCount(), 1);
    EXPECT_FALSE(app.commands[kCommandUndo]);
    ZLayer* text = show.GetLayer(3);
    text->SetName(u"one");
    text->SetName(u"two");
    EXPECT_EQ(show.GetUndoRing().GetCount(), 3);
    EXPECT_TRUE(app.commands[kCommandUndo]);
    ASSERT_TRUE(show.Undo());
    EXPECT_TRUE(show.GetLayer(3)->GetName().isEqual(u"one"));
    EXPECT_TRUE(show.IsModified());
    EXPECT_EQ(show.GetPath().ToUtf8(), (dir / "own.zm").string());   // Save goes to the show's file
    EXPECT_TRUE(app.commands[kCommandRedo]);
    ASSERT_TRUE(show.Redo());
    EXPECT_TRUE(show.GetLayer(3)->GetName().isEqual(u"two"));
    // "two" is the newest state, so there is nothing to redo.
    EXPECT_FALSE(show.Redo());
    // Undo, Undo, edit: Undo returns to the state undone to, not into the dropped branch.
    ASSERT_TRUE(show.Undo());
    ASSERT_TRUE(show.Undo());
    show.GetLayer(3)->SetName(u"three");
    // After two Undos the show stands at its first state; the edit drops "one" and "two" and adds
    // "three", which leaves two snapshots.
    EXPECT_EQ(show.GetUndoRing().GetCount(), 2);
    EXPECT_FALSE(app.commands[kCommandRedo]);
    ASSERT_TRUE(show.Undo());
    // The first state had no name for this layer; a leftover "one" would mean that the dropped
    // branch was still in use.
    EXPECT_TRUE(show.GetLayer(3)->GetName().isEmpty());
    EXPECT_FALSE(show.Undo());
}

// The show's length is part of a snapshot, so it goes from 5000 back to the new show's 3000 and
// forward again.
TEST_F(ShowTest, RedoBringsANewLengthBack)
{
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(ZString(), ZString()));
    show.SetShowLength(5000, false, false);
    EXPECT_EQ(show.GetLength(), 5000);
    ASSERT_TRUE(show.Undo());
    EXPECT_EQ(show.GetLength(), 3000);
    ASSERT_TRUE(show.Redo());
    EXPECT_EQ(show.GetLength(), 5000);
}

// A snapshot that fails to load must not leave a half-emptied show: the layers, the ring's
// position and the Undo command stay as they were.
TEST_F(ShowTest, UnreadableSnapshotLeavesTheShowAndTheRingAsTheyWere)
{
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(u"Hello", ZString()));
    show.GetLayer(3)->SetName(u"one");
    // Spoil the snapshot Undo would read.
    const int slot = show.GetUndoRing().GetSlot() - 1;
    WriteBytes("Undo/Undo" + std::to_string(slot) + ".zm", "garbage");
    EXPECT_FALSE(show.Undo());
    EXPECT_EQ(show.GetLayerCount(), 4);
    EXPECT_TRUE(show.GetLayer(3)->GetName().isEqual(u"one"));
    EXPECT_EQ(show.GetUndoRing().GetStepsBack(), 0);
    EXPECT_TRUE(app.commands[kCommandUndo]);
}

// The edit itself stands and marks the show as modified, but the ring must not count a file that
// isn't there, or Undo would later try to load it.
TEST_F(ShowTest, SnapshotThatCannotBeWrittenIsNotCounted)
{
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(ZString(), ZString()));
    ASSERT_EQ(show.GetUndoRing().GetCount(), 1);
    // The folder doesn't exist, so the write fails.
    paths.undo = (dir / "missing" / "folder").string();
    show.GetLayer(1)->SetName(u"x");
    EXPECT_EQ(show.GetUndoRing().GetCount(), 1);
    EXPECT_FALSE(app.commands[kCommandUndo]);
    EXPECT_TRUE(show.IsModified());
    // The snapshot's path must not stay behind as the path of a show that was never saved.
    EXPECT_TRUE(show.GetPath().isEmpty());
}

// Without the tool window neither the new show nor the edit writes a snapshot, so the ring is
// empty and the first file is missing too.
TEST_F(ShowTest, ThePlayerKeepsNoUndo)
{
    app.toolWindow = false;
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(ZString(), ZString()));
    show.GetLayer(1)->SetName(u"x");
    EXPECT_EQ(show.GetUndoRing().GetCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "Undo" / "Undo1.zm"));
}

}  // namespace

namespace {

// A show whose file uses every kind of token the writer encodes: plain words,
// blanks, quotes, line breaks, empty texts, integers and floats.
void FillVariedShow(ZShow& show)
{
    ASSERT_TRUE(show.NewShowContents(u"plain", ZString()));
    // The flag covers the whole fill and is cleared before MarkModified, which then records the
    // finished show.
    show.SetLoading(true);
    ZLayerFactory* factory = GetLayerFactory();
    const char16_t* texts[] = {u"two words", u"say \"hi\"", u"line one\r\nline two", u"\"lead"};
    for (int i = 0; i < 4; ++i)
    {
        ZLayer* layer = factory->MakeText(&show, texts[i], 0.25f * i, 0.5f, 1.0f, u"DejaVu Sans", kDefaultCharacterSet,
                                          -1, ZString());
        ASSERT_TRUE(show.AddLayer(layer));
        // With i = 1 this is -5.5, 0.00001 and 601, so negative, very small and whole values all
        // pass through the file.
        layer->SetValue(0, ZPropertyTriple{10.0f * i - 15.5f, 1e-5f * i, 600.0f + i});
        layer->SetKey();
        layer->SetName(i == 1 ? u"a \"name\"" : u"");
    }
    show.SetLoading(false);
    // The filled show is the state the next Undo returns to.
    show.MarkModified();
}

}  // namespace

// Compares whole saved files, so a change anywhere in the show is noticed, not just in the edited
// layer.
TEST_F(ShowTest, UndoAndRedoOfOneLayersEditRestoreTheWholeShowExactly)
{
    ZShow show;
    FillVariedShow(show);
    show.SetShowTime(1000);
    ASSERT_TRUE(show.WriteShow(Path("compare.zm"), false));
    const std::string before = Bytes("compare.zm");
    // One value of one layer changes, as a panel edit makes it.
    ZLayer* edited = show.GetLayer(5);
    edited->SetValue(0, ZPropertyTriple{123.25f, -4.0f, 777.0f});
    edited->SetKey();
    show.MarkModified();
    ASSERT_TRUE(show.WriteShow(Path("compare.zm"), false));
    const std::string after = Bytes("compare.zm");
    // Guards the comparisons below: if the edit left the file unchanged, they would pass without
    // Undo doing anything.
    ASSERT_NE(before, after);
    // The snapshot of the edit is the show's own file, byte for byte.
    const int slot = show.GetUndoRing().GetSlot();
    EXPECT_EQ(Bytes("Undo/Undo" + std::to_string(slot) + ".zm"), after);

    ASSERT_TRUE(show.Undo());
    ASSERT_EQ(show.GetLayerCount(), 8);
    ASSERT_TRUE(show.WriteShow(Path("compare.zm"), false));
    EXPECT_EQ(Bytes("compare.zm"), before);
    // The edit set a second key at 1000; Undo leaves the one from the fill.
    EXPECT_EQ(show.GetLayer(5)->GetKeyCount(), 1);
    EXPECT_EQ(show.GetLayer(5)->GetName().ToUtf8(), "a \"name\"");

    ASSERT_TRUE(show.Redo());
    ASSERT_EQ(show.GetLayerCount(), 8);
    ASSERT_TRUE(show.WriteShow(Path("compare.zm"), false));
    EXPECT_EQ(Bytes("compare.zm"), after);
    // The edited values belong to the key at 1000, so the show is moved there before they are
    // read.
    show.SetShowTime(1000);
    EXPECT_EQ(show.GetLayer(5)->GetValue(0).x, 123.25f);
    EXPECT_EQ(show.GetLayer(5)->GetValue(0).z, 777.0f);
    // A layer the edit didn't touch: 10 * 0 - 15.5.
    EXPECT_EQ(show.GetLayer(4)->GetValue(0).x, -15.5f);
}
