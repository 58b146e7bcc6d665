/*
 * Shows are written into the fixture's folder and read back, then compared as bytes or as field
 * values. Other tests build a file by hand from tab-separated lines, mostly turned into UTF-16,
 * and check what reading makes of it. The default show and the generated coverage shows test the
 * writer, while the older, newer, oversized and malformed files test the reader. Messages the
 * program would show are collected in the fixture's app object, so a refusal is judged by its text
 * as well as by the return value.
 */
#include "layers/light_layer.h"
#include "layers/media_layer.h"
#include "layers/text_layer.h"
#include "show/layer_factory.h"
#include "show_fixture.h"

#include <cmath>
#include <limits>

namespace {

// Ends each entry with CR LF, the last one included, so an empty entry becomes the blank line that
// separates one layer block from the next. The result is still 8-bit; callers pass it through
// Utf16 when the file is to be wide.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string s;
    for (const char* l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

TEST_F(ShowTest, NewDefaultShowIsWrittenByteForByte)
{
    ZShow show;
    // Without a text, the new show holds a camera and two lights only, which is why the expected
    // bytes end with the second light.
    ASSERT_TRUE(show.NewShowContents(ZString(), ZString()));
    ASSERT_TRUE(show.WriteShow(Path("new.zm"), false));
    const std::string expected = Utf16(Lines({
        "ZanthMirova Show 4", "LEN\t3000", "SIZ\t500\t375", "PAR\t1", "BGC\t-1\t-1\t-1",
        "", "LAY\tCamera", "PHY\t0", "VIS\tY", "KEY\t0", "POS\t0\t0\t0", "ROT\t0\t0\t0",
        "FOV\t0.785398", "DRC\t0",
        "", "LAY\tLight", "TP1\t0", "PHY\t0", "VIS\tY", "KEY\t0", "COL\t0\t0\t0", "INT\t1",
        "POS\t0\t0\t-200", "BEA\t0", "SHA\t0", "SHC\t0\t0\t0",
        "", "LAY\tLight", "TP1\t2", "PHY\t0", "VIS\tY", "KEY\t0", "COL\t1\t1\t1", "INT\t1",
        "POS\t0\t0\t-200", "BEA\t0", "SHA\t0", "SHC\t0\t0\t0",
    }));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both UTF-16 strings into the
    // log.
    EXPECT_TRUE(Bytes("new.zm") == expected);
    EXPECT_EQ(show.GetPath().ToUtf8(), (dir / "new.zm").string());
    // A successful write also takes over the path and clears the modified flag.
    EXPECT_FALSE(show.IsModified());
}

TEST_F(ShowTest, KeysAfterTheFirstWriteOnlyChangedRows)
{
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(ZString(), ZString()));
    // The second light is the last layer, so its keys are the last bytes of the file. Its rows are
    // colour, intensity and position, at indexes 0, 1 and 2.
    ZLayer* light = show.GetLayer(2);
    for (int t : {0, 500, 1000})
    {
        light->CurrentValues().time = t;
        // Red becomes 0, 0.5 and 0.6 at the three times, so the colour row differs at each key
        // while the other rows stay the same.
        light->CurrentValues().values[0] = ZPropertyTriple{t == 1000 ? 0.6f : t / 1000.0f, 1, 1};
        light->SetKey();
    }
    ASSERT_TRUE(show.WriteShow(Path("keys.zm"), false));
    const std::string bytes = Bytes("keys.zm");
    const std::string tail = Utf16(Lines({"KEY\t500", "COL\t0.5\t1\t1", "KEY\t1000", "COL\t0.6\t1\t1"}));
    // Utf16 puts two bytes before the text that occur only at the start of a file, so they are
    // left out of the comparison. The size is asserted first because a shorter file would make the
    // unsigned subtraction below wrap round and substr throw.
    ASSERT_GE(bytes.size(), tail.size() - 2);
    EXPECT_TRUE(bytes.substr(bytes.size() - (tail.size() - 2)) == tail.substr(2));
    ZShow back;
    ASSERT_TRUE(back.ReadShow(Path("keys.zm"), false));
    ASSERT_EQ(back.GetLayer(2)->GetKeyCount(), 3);
    EXPECT_EQ(back.GetLayer(2)->GetKey(1).values[0].x, 0.5f);
    // The file has no POS line at 1000; the -200 comes down from the first key.
    EXPECT_EQ(back.GetLayer(2)->GetKey(2).values[2].z, -200.0f);   // unchanged rows carried
}

TEST_F(ShowTest, ADamagedShowSaysEachLoadingProblemOnce)
{
    // The first case has 300 wrong layers but expects a single message. The last one sits exactly
    // on the limit and must load whole without any message.
    const struct {
        const char* name;
        bool cameraFirst;
        int layers;
        int loaded;
        std::vector<std::string> messages;
    } cases[] = {
        {"nocamera.zm", false, 300, 0, {"First Layer must be a Camera Layer"}},
        {"many.zm", true, 300, kMaxLayers, {"Only the first 64 layers of this show were loaded."}},
        {"full.zm", true, kMaxLayers, kMaxLayers, {}},
    };
    for (const auto& c : cases)
    {
        std::string text = Lines({"ZanthMirova Show 4", "LEN\t3000", ""});
        for (int i = 0; i < c.layers; ++i)
            text += Lines({i == 0 && c.cameraFirst ? "LAY\tCamera" : "LAY\tLight", "KEY\t0", ""});
        WriteBytes(c.name, Utf16(text));
        // The app object outlives each case, so the messages of the previous one have to go first.
        app.messages.clear();
        ZShow show;
        show.ReadShow(Path(c.name), false);
        EXPECT_EQ(show.GetLayerCount(), c.loaded) << c.name;
        EXPECT_EQ(app.messages, c.messages) << c.name;
    }
}

// Shows that together hold every kind, every choice index of every list and every curve.
std::vector<std::unique_ptr<ZShow>> CoverageShows()
{
    std::vector<std::unique_ptr<ZShow>> shows;
    ZLayerFactory* factory = GetLayerFactory();
    // Each show begins with a camera, since reading refuses a file whose first layer is another
    // kind. The returned pointer stays valid when the vector grows, because the vector holds
    // owners and the shows themselves do not move.
    auto newShow = [&] {
        auto s = std::make_unique<ZShow>();
        s->SetLoading(true);
        s->AddLayer(factory->MakeCamera(s.get()));
        shows.push_back(std::move(s));
        return shows.back().get();
    };
    ZShow* show = newShow();
    int curve = 0;
    for (int kind = 0; kind < kLayerKindCount; ++kind)
    {
        // This layer is only asked for its choice counts. It never joins the show, so it is
        // deleted here.
        ZLayer* probe = factory->MakeLayerForReading(show, kind);
        const int lists = probe->GetChoiceCount(0) > 0 ? (probe->GetChoiceCount(1) > 0 ? 2 : 1) : 0;
        // One layer is made per index of the longest list, and at least one for a kind without
        // lists. With lists of 3 and 5 entries, v = 4 picks 4 % 3 = 1 and 4: each index occurs,
        // though not each combination.
        int variants = 1;
        for (int l = 0; l < lists; ++l)
            variants = std::max(variants, probe->GetChoiceCount(l));
        delete probe;
        for (int v = 0; v < variants; ++v)
        {
            // The test for a full show comes before the layer is made, because the layer is
            // constructed with the show it will belong to.
            if (show->GetLayerCount() == kMaxLayers)
                show = newShow();
            ZLayer* l = factory->MakeLayerForReading(show, kind);
            for (int list = 0; list < lists; ++list)
                l->SetChoice(list, v % l->GetChoiceCount(list));
            // The counter runs on across kinds and shows, so kinds with few variants still share
            // out all 11 curves between them.
            l->SetCurve(curve++ % 11);
            l->SetVisible(v % 2 == 0);
            l->SetName(ZString(u"Layer ") + ZString(v, 1, 10));
            l->SetText(u"Two\r\nlines");
            l->SetTexturePathValue(0, u"/pictures/a b.png");
            l->SetEffectPathValue(u"Masked.fx");
            // Equal keys would be reduced on reading: a kind without properties gets none.
            for (int t : {0, 700, 1400})
            {
                if (l->GetPropertyCount() == 0)
                    break;
                l->CurrentValues().time = t;
                // The square makes the keys grow unevenly: property 0 gets 0, 122500 and 490000.
                for (int p = 0; p < l->GetPropertyCount(); ++p)
                    l->CurrentValues().values[p].x = static_cast<float>(p + t * t) * 0.25f;
                l->SetKey();
            }
            // A refused layer still belongs to the caller.
            if (!show->AddLayer(l))
                delete l;
        }
    }
    for (auto& s : shows)
        s->SetLoading(false);
    return shows;
}

TEST_F(ShowTest, ReadWriteReadWriteIsByteIdenticalOverEveryKindChoiceAndCurve)
{
    auto shows = CoverageShows();
    // Two or more shows prove that the layers really spilled over the limit of a single show.
    ASSERT_GE(shows.size(), 2u);
    for (size_t i = 0; i < shows.size(); ++i)
    {
        const std::string a = "cover" + std::to_string(i) + "a.zm";
        const std::string b = "cover" + std::to_string(i) + "b.zm";
        const std::string c = "cover" + std::to_string(i) + "c.zm";
        ASSERT_TRUE(shows[i]->WriteShow(Path(a), false));
        ZShow first;
        ASSERT_TRUE(first.ReadShow(Path(a), false));
        ASSERT_TRUE(first.WriteShow(Path(b), false));
        ZShow second;
        ASSERT_TRUE(second.ReadShow(Path(b), false));
        ASSERT_TRUE(second.WriteShow(Path(c), false));
        // File a comes from memory, b after one reading and c after two. Equal b and c show that
        // the format is stable; equal a and b show that the first reading lost nothing that was
        // written.
        EXPECT_TRUE(Bytes(b) == Bytes(c));
        EXPECT_TRUE(Bytes(a) == Bytes(b));
        ASSERT_EQ(second.GetLayerCount(), shows[i]->GetLayerCount());
        for (int k = 0; k < second.GetLayerCount(); ++k)
        {
            // Equal bytes can't reveal a field the writer leaves out, so the twice-read layers are
            // also compared with the originals in memory.
            const ZLayer* x = shows[i]->GetLayer(k);
            const ZLayer* y = second.GetLayer(k);
            EXPECT_EQ(x->GetType(), y->GetType());
            EXPECT_EQ(x->GetCurve(), y->GetCurve());
            EXPECT_EQ(x->GetChoice(0), y->GetChoice(0));
            EXPECT_EQ(x->GetChoice(1), y->GetChoice(1));
            EXPECT_EQ(x->IsVisible(), y->IsVisible());
            EXPECT_TRUE(x->GetText().isEqual(y->GetText()));
        }
    }
}

TEST_F(ShowTest, VersionTwoMultipliesTheLengthAndAppliesTheTenMillisecondRule)
{
    WriteBytes("v2.zm", Utf16(Lines({"ZanthMirova Show 2", "LEN\t2000", "", "LAY\tCamera", "KEY\t0",
                                     "POS\t0\t0\t0", "KEY\t1", "POS\t1\t0\t0", "KEY\t100",
                                     "POS\t2\t0\t0"})));
    ZShow show;
    ASSERT_TRUE(show.ReadShow(Path("v2.zm"), false));
    // Times are multiplied by ten: the length 2000 becomes 20000 and the key at 100 moves to 1000,
    // but the key at 1 stays at 1.
    EXPECT_EQ(show.GetLength(), 20000);
    ZLayer* camera = show.GetLayer(0);
    ASSERT_EQ(camera->GetKeyCount(), 3);
    EXPECT_EQ(camera->GetKeyTime(0), 0);
    EXPECT_EQ(camera->GetKeyTime(1), 1);
    EXPECT_EQ(camera->GetKeyTime(2), 1000);

    WriteBytes("v2zero.zm", Utf16(Lines({"ZanthMirova Show 2", "LEN\t0", "", "LAY\tCamera", "KEY\t0",
                                         "POS\t0\t0\t0", "KEY\t50", "POS\t1\t0\t0"})));
    ZShow zero;
    ASSERT_TRUE(zero.ReadShow(Path("v2zero.zm"), false));
    // A length of 0 comes out as 1000, and here the key at 50 keeps its time.
    EXPECT_EQ(zero.GetLength(), 1000);
    EXPECT_EQ(zero.GetLayer(0)->GetKeyTime(1), 50);
}

TEST_F(ShowTest, VersionThreeLayersAreUpgraded)
{
    // The same body goes under both version lines, so any difference between the two shows comes
    // from the header alone.
    const auto file = [](const char* version) {
        return Lines({version, "LEN\t3000", "", "LAY\tCamera", "KEY\t0", "", "LAY\tText",
                      "TXT\tHi", "TP3\t2", "KEY\t0", "CSC\t1\t1\t1", "COL\t0.5\t0.5\t0.5",
                      "", "LAY\tLight", "TP1\t2", "KEY\t0", "COL\t0.2\t0.2\t0.2"});
    };
    WriteBytes("v3.zm", Utf16(file("ZanthMirova Show 3")));
    WriteBytes("v4.zm", Utf16(file("ZanthMirova Show 4")));
    ZShow v3;
    ASSERT_TRUE(v3.ReadShow(Path("v3.zm"), false));
    EXPECT_EQ(v3.GetLayer(1)->GetEffectPath().ToUtf8(), "ReflectionMap.fx");
    // Row 6 is the text's COL line: 0.5 is scaled to about 0.716, and the light's 0.2 below to
    // 0.5. Version 4 must keep the numbers as written.
    EXPECT_FLOAT_EQ(v3.GetLayer(1)->GetKey(0).values[6].x, 0.5f * 1.4325843f);
    EXPECT_FLOAT_EQ(v3.GetLayer(2)->GetKey(0).values[0].x, 0.2f * 2.5f);
    ZShow v4;
    ASSERT_TRUE(v4.ReadShow(Path("v4.zm"), false));
    EXPECT_TRUE(v4.GetLayer(1)->GetEffectPath().isEmpty());
    EXPECT_EQ(v4.GetLayer(1)->GetKey(0).values[6].x, 0.5f);
}

TEST_F(ShowTest, VersionFiveIsRefusedWithTheUpgradeMessage)
{
    WriteBytes("v5.zm", Utf16(Lines({"ZanthMirova Show 5", "LEN\t3000", "", "LAY\tCamera", "KEY\t0"})));
    ZShow show;
    EXPECT_FALSE(show.ReadShow(Path("v5.zm"), false));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Please upgrade to the latest version of ZanthMirova DX9");
    EXPECT_EQ(app.kinds[0], kMessageInformation);
}

TEST_F(ShowTest, EightBitFileWithoutByteOrderMarkIsRead)
{
    // The bytes go to disk without Utf16. The single byte E9 must arrive as U+00E9, the fourth
    // character of the title.
    WriteBytes("ansi.zm", "ZanthMirova Show 4\r\nLEN\t4000\r\nTIT\tCaf\xE9\r\n\r\nLAY\tCamera\r\nKEY\t0\r\n"
                          "POS\t1\t2\t3\r\n");
    ZShow show;
    ASSERT_TRUE(show.ReadShow(Path("ansi.zm"), false));
    EXPECT_EQ(show.GetLength(), 4000);
    EXPECT_EQ(show.GetTitle().GetAt(3), u'\u00E9');
    EXPECT_EQ(show.GetLayer(0)->GetKey(0).values[0].z, 3.0f);
}

TEST_F(ShowTest, TitleOfOneHundredFiftyCharactersIsKeptOnReadAndCutOnWrite)
{
    const std::string title(150, 'T');
    WriteBytes("long.zm", Utf16(Lines({"ZanthMirova Show 4", ("TIT\t" + title).c_str(), "", "LAY\tCamera", "KEY\t0"})));
    ZShow show;
    ASSERT_TRUE(show.ReadShow(Path("long.zm"), false));
    EXPECT_EQ(show.GetTitle().GetLength(), 150);
    ASSERT_TRUE(show.WriteShow(Path("cut.zm"), false));
    ZShow back;
    ASSERT_TRUE(back.ReadShow(Path("cut.zm"), false));
    // The limit of 100 is applied by the writer, so the title in memory keeps all 150 characters
    // until the show is saved and read again.
    EXPECT_EQ(back.GetTitle().GetLength(), 100);
}

TEST_F(ShowTest, MalformedFilesNeverCrash)
{
    // The binary entry gives its length, 18, because a string built from the pointer alone would
    // end at its first zero byte. In the cycle entry, counting the camera as layer 1, the two
    // texts name each other as parent and the plasma names itself.
    std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""},
        {"binary", std::string("\x00\x01\xFF\xFE\x00\xD8\x00\xDC garbage \x7F", 18)},
        {"truncated", Utf16("ZanthMirova Show 4\r\nLEN\t30")},
        {"header only", Utf16(Lines({"ZanthMirova Show 4"}))},
        {"no camera", Utf16(Lines({"ZanthMirova Show 4", "", "LAY\tText", "KEY\t0"}))},
        {"no key line", Utf16(Lines({"ZanthMirova Show 4", "", "LAY\tCamera", "NAM\tx"}))},
        {"huge", Utf16(Lines({"ZanthMirova Show 4", "LEN\t99999999999999", "SIZ\t1e30\t-1e30",
                              "PAR\tnan", "BGC\tnan\tinf\t-inf", "", "LAY\tCamera", "KEY\t99999999999",
                              "POS\tnan\t1e30\t-1e38", "KEY\t-5", "POS\t1e39\tinf", "", "LAY\tText",
                              "PHY\t10", "TP1\t999", "KEY\t0", "PAL\t1e30", "CDL\tnan", "", "LAY\tParticle",
                              "KEY\t0", "PAL\t-1e30"}))},
        {"cycle", Utf16(Lines({"ZanthMirova Show 4", "", "LAY\tCamera", "KEY\t0", "", "LAY\tText",
                               "KEY\t0", "PAL\t3", "", "LAY\tText", "KEY\t0", "PAL\t2", "", "LAY\tPlasma",
                               "KEY\t0", "PAL\t4"}))},
    };
    std::string many = "ZanthMirova Show 4\r\n\r\nLAY\tCamera\r\nKEY\t0\r\n";
    // Each round adds 20 bytes, about 20 MB in all, far beyond the number of layers a show can
    // take.
    for (int i = 0; i < 1000000; ++i)
        many += "\r\nLAY\tAudio\r\nKEY\t0\r\n";
    files.push_back({"a million layers", many});
    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE(name);
        WriteBytes("bad.zm", bytes);
        ZShow show;
        // Either answer is accepted; only a show that was read has to keep the rules below.
        const bool ok = show.ReadShow(Path("bad.zm"), false);
        if (ok)
        {
            EXPECT_GT(show.GetLayerCount(), 0);
            EXPECT_LE(show.GetLayerCount(), kMaxLayers);
            EXPECT_EQ(show.GetLayer(0)->GetType(), kLayerCamera);
            EXPECT_GE(show.GetLength(), kMinShowLength);
            EXPECT_LE(show.GetLength(), kMaxShowLength);
            // Sorting, drawing and removing walk the layers and their links, so damage that
            // reading let through would come out here.
            show.SetShowTime(1500);
            show.SortLayers();
            show.RenderShow();
            while (show.GetLayerCount() > 1)
                ASSERT_TRUE(show.RemoveLayer(show.GetLayerCount() - 1));
        }
    }
}

TEST_F(ShowTest, FailedWriteKeepsThePathAndModifiedFlagAndTheOldFile)
{
    ZShow show;
    ASSERT_TRUE(show.NewShowContents(u"Hello", ZString()));
    ASSERT_TRUE(show.WriteShow(Path("kept.zm"), false));
    const std::string before = Bytes("kept.zm");
    // With a text given, the new show has a text layer at position 3; renaming it sets the
    // modified flag.
    show.GetLayer(3)->SetName(u"changed");
    ASSERT_TRUE(show.IsModified());
    EXPECT_FALSE(show.WriteShow(Path("no/such/folder/x.zm"), false));
    EXPECT_EQ(show.GetPath().ToUtf8(), (dir / "kept.zm").string());
    EXPECT_TRUE(show.IsModified());
    // The first failure has no folder to write into; the second has a folder standing at the
    // target name.
    std::filesystem::create_directories(dir / "locked.zm");   // a folder where the file should go
    EXPECT_FALSE(show.WriteShow(Path("locked.zm"), false));
    EXPECT_TRUE(show.IsModified());
    // Neither failed attempt may touch the file saved earlier.
    EXPECT_TRUE(Bytes("kept.zm") == before);
}

}  // namespace
