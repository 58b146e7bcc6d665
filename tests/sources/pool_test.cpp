/*
 * Loads pools from a loopback web server, scratch files and scratch folders, and checks their
 * results, stepping, reloading, error texts and reference counts. The fixture installs the media
 * folders, the download cache and the source settings through process-wide pointers before a test
 * makes a pool. A key pairs a source string with a show path inside the scratch home, so relative
 * sources resolve beside that show. A pool built directly keeps its load error as a result to
 * inspect, while a manager returns null for the same key. Pools from a manager are shared and
 * counted, and the last release removes them.
 */
#include "sources/pool.h"

#include <gtest/gtest.h>

#include "foundation/message_box.h"
#include "http_test_server.h"
#include "sources/download_cache.h"
#include "sources/media_folders.h"
#include "sources/source_settings.h"
#include "sources_test_support.h"

namespace {

// The titles go in unescaped, so markup characters must be passed as entities: "Two &amp; a half"
// comes back from a pool as "Two & a half". The channel's own title "Feed" sits one level higher
// than the item titles and must not show up among results for rss/channel/item/title.
std::string Rss(const std::vector<std::string>& titles)
{
    std::string s = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>Feed</title>\n";
    for (const std::string& t : titles)
        s += "<item id=\"x\"><title>" + t + "</title><link>http://h/</link></item>\n";
    return s + "</channel></rss>\n";
}

// Copies the texts, so a list taken here stays valid after the pool steps or reloads.
std::vector<std::string> Results(const ZPool& pool)
{
    std::vector<std::string> out;
    for (int i = 0; i < pool.GetResultCount(); ++i)
        out.push_back(pool.GetResult(i).ToUtf8());
    return out;
}

class PoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folders = std::make_unique<ZMediaFolders>();
        g_pMediaFolders = folders.get();
        cache = std::make_unique<ZDownloadCache>();
        g_pDownloadCache = cache.get();
        SetSourceSettings(&settings);
    }
    // The pointers are cleared here because the objects behind them are freed only later, when the
    // fixture's members are destroyed.
    void TearDown() override
    {
        SetSourceSettings(nullptr);
        g_pDownloadCache = nullptr;
        g_pMediaFolders = nullptr;
    }
    // The show file need not exist, since its path only gives relative sources a folder; the
    // default show.zm is not written by these tests.
    ZPoolKey Key(const std::string& source, const std::string& show = "show.zm") const
    {
        return ZPoolKey{ZString::FromUtf8(source), home.Z(show)};
    }

    // Declared first, so the scratch folder exists before the other members are built and is
    // removed after they are gone.
    ScratchHome home;
    std::unique_ptr<ZMediaFolders> folders;
    std::unique_ptr<ZDownloadCache> cache;
    ZSourceSettingsValues settings;
    MessageBoxCapture boxes;
};

}  // namespace

TEST(PoolParts, UrlAndPathOfAnXmlSource)
{
    struct Case {
        const char* source;
        const char* url;
        const char* xpath;
    } cases[] = {
        {"http://h/feed.rss?rss/channel/item/title", "http://h/feed.rss", "RSS/CHANNEL/ITEM/TITLE"},
        {" http://h/ feed.rss ? rss/channel/ item/title\n", "http://h/feed.rss", "RSS/CHANNEL/ITEM/TITLE"},
        {"http://h/f.php?id=1?a/b", "http://h/f.php?id=1", "A/B"},
        {"feed.xml", "", "FEED.XML"},
        {"?a/b", "", "A/B"},
        {"feed.xml?", "feed.xml", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZPool::GetUrlPart(ZString(c.source)).ToUtf8(), c.url) << c.source;
        EXPECT_EQ(ZPool::GetXPathPart(ZString(c.source)).ToUtf8(), c.xpath) << c.source;
    }
}

TEST_F(PoolTest, RssFeedFromTheWebStepsAndReloads)
{
    HttpTestServer server;
    ASSERT_TRUE(server.ok());
    server.Set("/news.rss", 200, Rss({"One", "Two &amp; a half", "Three"}));
    ZPoolManager manager;
    ZPool* pool = manager.AcquirePool(Key("xml:" + server.Url("/news.rss") + "?rss/channel/item/title"));
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Results(*pool), (std::vector<std::string>{"One", "Two & a half", "Three"}));
    EXPECT_EQ(pool->GetPathInUse().ToUtf8(), server.Url("/news.rss"));
    EXPECT_EQ(pool->GetText(false).ToUtf8(), "One");
    // With true, all results are joined by three spaces; with false, only the one at the index is
    // returned.
    EXPECT_EQ(pool->GetText(true).ToUtf8(), "One   Two & a half   Three");
    EXPECT_EQ(manager.GetMaxResultCount(), 3);
    pool->Next();
    pool->Next();
    EXPECT_EQ(pool->GetIndex(), 2);
    EXPECT_EQ(pool->GetText(false).ToUtf8(), "Three");
    // Replaces the current entry only in memory, so the reload that follows brings "Three" back.
    pool->SetCurrentText(u"changed");
    EXPECT_EQ(pool->GetText(false).ToUtf8(), "changed");
    pool->Next();  // past the last: back to 0 and loaded again
    EXPECT_EQ(pool->GetIndex(), 0);
    EXPECT_EQ(Results(*pool), (std::vector<std::string>{"One", "Two & a half", "Three"}));
    // The copy is less than 2 seconds old, so the reload reads it from the cache.
    EXPECT_EQ(server.Hits("/news.rss"), 1);
    manager.NextAll();
    EXPECT_EQ(pool->GetIndex(), 1);
    manager.ResetAll();
    EXPECT_EQ(pool->GetIndex(), 0);
    // This was the only reference, so the manager drops the pool and the pointer must not be used
    // afterwards.
    pool->Release();
    EXPECT_EQ(manager.GetCount(), 0);
}

TEST_F(PoolTest, LocalFeedReloadsItsFileAfterTheLastItem)
{
    home.Write("feeds/f.xml", Rss({"a", "b"}));
    ZPool pool(Key("xml:feeds/f.xml?RSS/CHANNEL/ITEM/TITLE"));
    EXPECT_EQ(Results(pool), (std::vector<std::string>{"a", "b"}));
    // The file changes while the pool is at index 0. The step to index 1 still shows the old list,
    // and only the step past "b" reads the file again and returns to index 0, now with three
    // results.
    home.Write("feeds/f.xml", Rss({"c", "d", "e"}));
    pool.Next();
    EXPECT_EQ(Results(pool), (std::vector<std::string>{"a", "b"}));
    pool.Next();
    EXPECT_EQ(Results(pool), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_EQ(pool.GetIndex(), 0);
}

TEST_F(PoolTest, LoadErrorsBecomeTheOnlyResult)
{
    home.Write("empty.xml", "");
    home.Write("other.xml", "<a><b>x</b></a>");
    // In the first case there is no question mark, so "feed.xml" is taken as the path and the
    // address is what is missing. The second case is the reverse, with an address and nothing
    // after the question mark.
    struct Case {
        std::string source;
        std::string error;
    } cases[] = {
        {"xml:feed.xml", "Error: URL String is empty"},
        {"xml:other.xml?", "Error: XPath String is empty"},
        {"xml:empty.xml?a/b", "Error: " + home.Folder() + "/empty.xml is empty"},
        {"xml:other.xml?A/C", "Error: could not find the tag(s)\nA/C\nin the file:\n"},
    };
    for (const Case& c : cases) {
        ZPool pool(Key(c.source));
        EXPECT_FALSE(pool.IsOk()) << c.source;
        ASSERT_EQ(pool.GetResultCount(), 1) << c.source;
        // Only the beginning is compared, because the no-match text goes on with a scratch path
        // that differs from run to run.
        EXPECT_EQ(pool.GetText(false).ToUtf8().substr(0, c.error.size()), c.error) << c.source;
        ZPoolManager manager;
        // A failed load must not take up a slot, hence the count of 0 that follows.
        EXPECT_EQ(manager.AcquirePool(Key(c.source)), nullptr) << c.source;
        EXPECT_EQ(manager.GetCount(), 0);
    }
    // The file's path as resolved ends the no-match text.
    ZPool pool(Key("xml:other.xml?A/C"));
    EXPECT_EQ(pool.GetText(false).ToUtf8(),
              "Error: could not find the tag(s)\nA/C\nin the file:\n" + home.Folder() + "/other.xml");
    // A missing file is reported by the resolution and loads nothing, without an error.
    boxes.Clear();
    // Unlike the errors above, this leaves the pool ok and empty, and the message box is the only
    // sign of the failure.
    ZPool missing(Key("xml:nowhere.xml?a/b"));
    EXPECT_TRUE(missing.IsOk());
    EXPECT_EQ(missing.GetResultCount(), 0);
    EXPECT_TRUE(missing.GetText(true).isEmpty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Could not open:\n\n\"nowhere.xml\"");
    // Sources of other kinds load nothing.
    for (const char* s : {"xml:", "dir:", "abc", "xmlx:a?b", ""}) {
        ZPool p(Key(s));
        EXPECT_TRUE(p.IsOk()) << s;
        EXPECT_EQ(p.GetResultCount(), 0) << s;
        // With no results there is nothing to step to, so the index has to stay at 0.
        p.Next();
        EXPECT_EQ(p.GetIndex(), 0);
    }
}

TEST_F(PoolTest, FolderOfPictures)
{
    for (const char* f : {"pics/A.JPG", "pics/B_ALPHA.PNG", "pics/C.TXT", "pics/D.png", "pics/e.jpg.txt"})
        home.Write(f, "x");
    // A folder with a picture's name must not be listed as a picture.
    home.MakeFolder("pics/sub.jpg");
    // The named file only selects its folder and need not be a picture itself. The picture
    // extension may stand anywhere in a name, so e.jpg.txt is listed, while B_ALPHA.PNG is left
    // out. Names come back in upper case after a backslash, and the folder keeps its own case.
    ZPool pool(Key("dir:pics\\C.TXT"));
    const std::string folder = home.Folder() + "/pics";
    EXPECT_EQ(Results(pool), (std::vector<std::string>{folder + "\\A.JPG", folder + "\\D.PNG", folder + "\\E.JPG.TXT"}));
    ZPool none(Key("dir:pics\\missing.jpg"));
    EXPECT_EQ(none.GetResultCount(), 0);

    // More pictures than a pool holds, so the list has to stop at the limit.
    for (int i = 0; i < 600; ++i)
        home.Write("many/p" + std::to_string(i) + ".png", "x");
    ZPool many(Key("dir:many/p0.png"));
    EXPECT_EQ(many.GetResultCount(), ZPool::dMaxResults);
}

TEST_F(PoolTest, ManagerSharesPoolsByKey)
{
    home.Write("f.xml", Rss({"x", "y"}));
    home.Write("other/show.zm", "");
    home.Write("other/f.xml", Rss({"z"}));
    ZPoolManager manager;
    EXPECT_EQ(manager.GetStatisticsText().ToUtf8(), "\nNo Pools\n");
    EXPECT_EQ(manager.GetMaxResultCount(), 0);
    ZPool* a = manager.AcquirePool(Key("xml:f.xml?rss/channel/item/title"));
    ZPool* b = manager.AcquirePool(Key("xml:f.xml?rss/channel/item/title"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetRefCount(), 2);
    // The same source beside another show is a different key, and it resolves to that show's own
    // f.xml.
    ZPool* c = manager.AcquirePool(Key("xml:f.xml?rss/channel/item/title", "other/show.zm"));
    ASSERT_NE(c, nullptr);
    EXPECT_NE(a, c);
    EXPECT_EQ(Results(*c), std::vector<std::string>{"z"});
    // Two references to the first pool and one to the second make three.
    EXPECT_EQ(manager.GetStatisticsText().ToUtf8(), "\n2 Pools with a total of 3 Refs\n");
    EXPECT_EQ(manager.GetMaxResultCount(), 2);

    // Hold and release around a show load: a pool taken again survives.
    manager.HoldAll();
    // All three references are given back, yet both pools stay because the manager holds them.
    a->Release();
    a->Release();
    c->Release();
    EXPECT_EQ(manager.GetCount(), 2);
    ZPool* again = manager.AcquirePool(Key("xml:f.xml?rss/channel/item/title"));
    EXPECT_EQ(again, a);
    // Pools that nobody took again go now: the second is dropped, and the first remains with the
    // single reference just acquired.
    manager.ReleaseHeld();
    EXPECT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(again->GetRefCount(), 1);

    // This only reports; the pool stays usable and is released properly further down.
    manager.CheckAllReleased();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Error: not all pools have been released");
    boxes.Clear();
    // This pool was never acquired from the manager, so deleting it there has to fail with a
    // message.
    ZPool stray(Key("dir:"));
    manager.DeletePool(&stray);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "ERROR: could not delete ZPool");
    again->Release();
    EXPECT_EQ(manager.GetCount(), 0);
}

TEST_F(PoolTest, ThreeHundredSlots)
{
    ZPoolManager manager;
    // These sources find no pictures but load without an error, so each one still fills a slot.
    for (int i = 0; i < ZPoolManager::dSlotCount; ++i)
        ASSERT_NE(manager.AcquirePool(Key("dir:" + std::to_string(i))), nullptr);
    EXPECT_EQ(manager.GetCount(), 300);
    EXPECT_EQ(manager.AcquirePool(Key("dir:one more")), nullptr);
    EXPECT_NE(manager.AcquirePool(Key("dir:7")), nullptr);  // an existing key still works
}

TEST_F(PoolTest, MalformedFeedsNeverCrash)
{
    std::string garbage;
    // Since 197 is odd, the sequence 11, 208, 149 and so on passes through all 256 byte values,
    // zero included, and is the same on every run.
    for (int i = 0; i < 20000; ++i)
        garbage.push_back(static_cast<char>((i * 197 + 11) % 256));
    std::string many = "<rss><channel>";
    for (int i = 0; i < 100000; ++i)
        many += "<item><title>t" + std::to_string(i) + "</title></item>";
    many += "</channel></rss>";
    const std::string full = Rss({"a", "b", "c"});
    // The last case holds well-formed XML without the requested path, so its one result is the
    // error text.
    struct Case {
        const char* what;
        std::string bytes;
        int results;  // -1: any
    } cases[] = {
        {"truncated", full.substr(0, full.size() / 2), -1},
        {"unclosed tag", "<rss><channel><item><title>a", -1},
        {"binary", garbage, -1},
        {"utf16 binary", "\xFF\xFE" + garbage, -1},
        {"only closing tags", "</title></item></channel></rss></x></y>", -1},
        {"100000 items", many, ZPool::dMaxResults},
        {"deep path", "<a><b><c><d><e><f><g><h>x</h></g></f></e></d></c></b></a>", 1},
    };
    for (const Case& c : cases) {
        home.Write("feed.xml", c.bytes);
        ZPool pool(Key("xml:feed.xml?rss/channel/item/title"));
        if (c.results >= 0) {
            EXPECT_EQ(pool.GetResultCount(), c.results) << c.what;
        }
        EXPECT_LE(pool.GetResultCount(), ZPool::dMaxResults) << c.what;
        // On short lists three steps run past the end, which also exercises reloading the damaged
        // file.
        for (int i = 0; i < 3; ++i)
            pool.Next();
    }
}
