/*
 * Drives the download cache against a local HTTP server and a scratch folder, then checks the
 * files on disk, the entry list, the message boxes and the debugger output. The fixture points the
 * global settings and media folders at its own members, and tests build their caches on top of
 * that. A cache reads Media/Cache/index.txt when it is constructed and writes it back when it is
 * destroyed. A planted index must therefore be closed before the cache is built, and a saved one
 * can be read only after SaveIndex or the end of the cache's scope.
 */
#include "sources/download_cache.h"

#include <gtest/gtest.h>

#include "foundation/message_box.h"
#include "foundation/text_table_file.h"
#include "http_test_server.h"
#include "tls_test_identity.h"
#include "platform/net/http_client.h"
#include "platform/sys/debug_output.h"
#include "sources/cache_rules.h"
#include "sources/http_downloader.h"
#include "sources/media_folders.h"
#include "sources/media_reference.h"
#include "sources/source_settings.h"
#include "sources_test_support.h"

namespace {

// Both security messages end with this text, and the tests compare the whole message, so a change
// of wording has to be made here too.
const char* const kHint = "\n\nYou can change the security settings with the menu item SETTINGS / INTERNET OPTIONS...";

// A scratch program folder with its media folders, the settings and captures.
class CacheTest : public ::testing::Test
{
protected:
    // The settings are passed by address. A test can change a field while its cache is alive and
    // the next call follows the new value.
    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        folders = std::make_unique<ZMediaFolders>();
        g_pMediaFolders = folders.get();
        SetSourceSettings(&settings);
    }
    // Runs even when an ASSERT has left the test body early, and before the members are destroyed,
    // so no global keeps pointing at a dead object.
    void TearDown() override
    {
        SetSourceSettings(nullptr);
        SetDownloadStatusProvider(nullptr);
        g_pDownloadCache = nullptr;
        g_pMediaFolders = nullptr;
    }
    std::string CacheFile(const std::string& name) const { return "Media/Cache/" + name; }
    ZString Url(const std::string& path) const { return ZString::FromUtf8(server.Url(path)); }

    // Members are destroyed in reverse order, so the scratch folder is the last to go, after the
    // server and the captures.
    ScratchHome home;
    HttpTestServer server;
    std::unique_ptr<ZMediaFolders> folders;
    ZSourceSettingsValues settings;
    MessageBoxCapture boxes;
    zplat::DebugCapture debug;
};

// Keeps every text in the order it was set, which lets a test compare the whole sequence and not
// just the last state.
class FakeStatusLine : public ZStatusLine
{
public:
    ZString text;
    std::vector<std::string> shown;
    ZString GetText() const override { return text; }
    void SetText(const ZString& t) override
    {
        text = t;
        shown.push_back(t.ToUtf8());
    }
};

// Repeats seven characters, for example abcdefgabcdefg for the seed 'a', so a copy with a lost or
// shifted piece usually differs from the original and not just in length.
std::string Body(size_t n, char seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(seed + i % 7);
    return s;
}

}  // namespace

TEST_F(CacheTest, SameFileNamesGetNumberedNames)
{
    server.Set("/a/logo.png", 200, "first");
    server.Set("/b/logo.png", 200, "second");
    {
        ZDownloadCache cache;
        EXPECT_TRUE(cache.Fetch(Url("/a/logo.png")));
        EXPECT_TRUE(cache.Fetch(Url("/b/logo.png")));
        EXPECT_EQ(home.Read(CacheFile("logo.png")), "first");
        // logo.png already belongs to the other URL. Numbering starts at 2, and the numbered name
        // carries the extension in upper case.
        EXPECT_EQ(home.Read(CacheFile("logo2.PNG")), "second");
        EXPECT_EQ(cache.Lookup(Url("/b/logo.png")).ToUtf8(), home.Folder() + "\\Media\\Cache\\logo2.PNG");
        EXPECT_EQ(cache.Lookup(Url("/a/logo.png")).ToUtf8(), home.Folder() + "\\Media\\Cache\\logo.png");

        // The second fetch is a cache hit: nothing downloaded, the time renewed.
        debug.Clear();
        EXPECT_TRUE(cache.Fetch(Url("/a/logo.png")));
        // The count stays at 1 after two fetches, which proves that the second was served from the
        // folder.
        EXPECT_EQ(server.Hits("/a/logo.png"), 1);
        EXPECT_EQ(debug.Text(), "Cache Hit! " + server.Url("/a/logo.png") + "\n");
        EXPECT_TRUE(boxes.Shown().empty());
    }
    // The index is written at the end and read back at the next start.
    const std::string index = home.Read(CacheFile("index.txt"));
    // Guards the two index accesses below: a missing or empty file ends the test here. The bytes
    // FF FE are the UTF-16 little-endian byte order mark.
    ASSERT_GE(index.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(index[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(index[1]), 0xFE);
    {
        ZTextTableFile file(home.Z("Media/Cache/index.txt"), false);
        ASSERT_TRUE(file.ReadLine());
        EXPECT_EQ(file.GetLine(false).ToUtf8(), "ZanthMirova Cache 1.0");
    }
    ZDownloadCache again;
    ASSERT_EQ(again.GetCount(), 2);
    EXPECT_EQ(again.GetEntry(0)->url.ToUtf8(), server.Url("/a/logo.png"));
    EXPECT_EQ(again.GetEntry(0)->name.ToUtf8(), "logo.png");
    EXPECT_EQ(again.GetEntry(1)->name.ToUtf8(), "logo2.PNG");
    // The new cache knows this URL only from the saved index, so the hit count of 1 shows that an
    // entry survives a restart.
    EXPECT_TRUE(again.Fetch(Url("/b/logo.png")));
    EXPECT_EQ(server.Hits("/b/logo.png"), 1);
}

TEST_F(CacheTest, FailedDownloadsLeaveNothing)
{
    HttpTestServer::Route broken;
    broken.body = Body(40000, 'a');
    // The transfer breaks off after 15000 of 40000 bytes. What has arrived by then must not stay
    // behind as a cached file.
    broken.breakAfter = 15000;
    server.Set("/broken.png", broken);
    server.Set("/error.png", 500, "<html>server error page</html>");
    server.Set("/empty.png", 200, "");
    ZDownloadCache cache;
    for (const char* path : {"/missing.png", "/broken.png", "/error.png"}) {
        boxes.Clear();
        EXPECT_FALSE(cache.Fetch(Url(path))) << path;
        ASSERT_EQ(boxes.Shown().size(), 1u) << path;
        EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Could not download:\n\n\"" + server.Url(path) + "\"");
        EXPECT_EQ(boxes.Shown()[0].caption.ToUtf8(), "KLib");
        EXPECT_FALSE(boxes.Shown()[0].ownedByRenderWindow);
        EXPECT_TRUE(cache.Lookup(Url(path)).isEmpty()) << path;
    }
    // An empty body is no copy either, and no message.
    boxes.Clear();
    // Fetch reports failure here although the server answered with 200: zero bytes do not make an
    // entry or a file.
    EXPECT_FALSE(cache.Fetch(Url("/empty.png")));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(cache.GetCount(), 0);
    for (const char* name : {"missing.png", "broken.png", "error.png", "empty.png"})
        EXPECT_FALSE(home.Exists(CacheFile(name))) << name;
    // A server that is gone.
    int port;
    {
        // This server exists only to obtain a port number. Once it is destroyed nobody listens
        // there, so the connection itself fails, unlike the error answers above.
        HttpTestServer gone;
        port = gone.port();
    }
    boxes.Clear();
    const std::string dead = "http://127.0.0.1:" + std::to_string(port) + "/x.png";
    EXPECT_FALSE(cache.Fetch(ZString::FromUtf8(dead)));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Could not download:\n\n\"" + dead + "\"");
}

TEST_F(CacheTest, SecuritySettings)
{
    server.Set("/p.png?x=1", 200, "png");
    server.Set("/t.gif", 200, "gif");
    ZDownloadCache cache;
    settings.connectToInternet = false;
    EXPECT_FALSE(cache.Fetch(Url("/p.png")));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(),
              std::string("Your current security settings do not allow you to download files from the internet.") +
                  kHint);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Information);
    boxes.Clear();
    // A local path needs no download, so it succeeds with the internet switched off. An empty
    // reference fails, but without a message.
    EXPECT_TRUE(cache.Fetch(u"C:\\local\\file.png"));
    EXPECT_FALSE(cache.Fetch(ZString()));
    EXPECT_TRUE(boxes.Shown().empty());

    settings.connectToInternet = true;
    settings.trustedExtensions = u"JPG;PNG";
    // The extension is judged without the query: "png?x=1" would not match the list.
    EXPECT_TRUE(cache.Fetch(Url("/p.png?x=1")));
    // Without a dot in the file name the "extension" runs back into the host's address.
    for (const char* path : {"/t.gif", "/noext", "/p.pn", "/p.j"}) {
        const ZString ext = Url(path).GetExtension();
        boxes.Clear();
        EXPECT_FALSE(cache.Fetch(Url(path))) << path;
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), std::string("Your current security settings do not allow you to "
                                                              "download .") +
                                                      ext.ToUtf8() + " files from the internet." + kHint);
    }
    // Zero hits show that the refusal comes before any request is sent, not after the file has
    // arrived.
    EXPECT_EQ(server.Hits("/t.gif"), 0);
    EXPECT_EQ(server.Hits("/p.j"), 0);
}

TEST_F(CacheTest, ProgressInTheStatusLine)
{
    server.Set("/big.jpg", 200, Body(25000, 'k'));
    FakeStatusLine status;
    // The provider hands out the address of a local object. The cache is declared after it and so
    // is destroyed first, and TearDown removes the provider.
    SetDownloadStatusProvider([&] { return &status; });
    ZDownloadCache cache;
    EXPECT_TRUE(cache.Fetch(Url("/big.jpg")));
    const std::string prefix = "Downloading " + server.Url("/big.jpg") + "...";
    // 25000 bytes pass the 10 KB and 20 KB marks but not 30 KB. The last figure is the total in
    // whole kilobytes, 25000 / 1024 = 24, and the empty text at the end clears the line.
    EXPECT_EQ(status.shown,
              (std::vector<std::string>{prefix, prefix + " (10 KB)", prefix + " (20 KB)", prefix + " (24 KB)", ""}));
    EXPECT_EQ(home.Read(CacheFile("big.jpg")), Body(25000, 'k'));
    EXPECT_NE(debug.Text().find("Downloading " + server.Url("/big.jpg") + "... 25000 bytes downloaded!\n"),
              std::string::npos);

    // The downloader's own results.
    ZHttpDownloader downloader;
    // The result is one number: the count of bytes on success, or one of the named codes. A
    // missing target folder is an error and is not created.
    EXPECT_EQ(downloader.Download(ZString(), u"x", nullptr), DownloadEmptyUrl);
    EXPECT_EQ(downloader.Download(Url("/big.jpg"), ZString(), nullptr), DownloadEmptyPath);
    EXPECT_EQ(downloader.Download(Url("/big.jpg"), home.Z("no/such/folder/f.jpg"), nullptr), DownloadCannotCreateFile);
    EXPECT_EQ(downloader.Download(Url("/big.jpg"), home.Z("direct.jpg"), nullptr), 25000);
    EXPECT_EQ(home.Read("direct.jpg"), Body(25000, 'k'));
}

TEST_F(CacheTest, ExpiryByDaysInCache)
{
    const int now = CacheClockSeconds();
    home.Write(CacheFile("old.png"), "o");
    home.Write(CacheFile("young.png"), "y");
    home.Write(CacheFile("fresh.png"), "f");
    {
        ZTextTableFile index(home.Z("Media/Cache/index.txt"), true);
        index.EndLine(ZString(u"ZanthMirova Cache 1.0"));
        // An index line holds the URL, the local name and the cache clock time, in this order.
        auto line = [&](const char* url, const char* name, int time) {
            index.WriteString(ZString(url));
            index.WriteString(ZString(name));
            index.WriteInt(time);
            index.EndLine();
        };
        line("http://h/old.png", "old.png", now - 8 * 86400);
        // One hour short of eight days still counts as seven, so with a limit of 7 this copy stays
        // while the one of exactly eight days goes. The hour also leaves room for the time that
        // passes before the cache reads the clock.
        line("http://h/young.png", "young.png", now - (7 * 86400 + 23 * 3600));
        line("http://h/fresh.png", "fresh.png", now);
        // No such file was written above, so the entry is dropped on loading. The debugger line
        // still says 1 removed, because that figure counts the expired copy and not this one.
        line("http://h/gone.png", "gone.png", now);
        ASSERT_TRUE(index.Close());
    }
    settings.daysInCache = 7;
    ZDownloadCache cache;
    ASSERT_EQ(cache.GetCount(), 2);
    EXPECT_EQ(cache.GetEntry(0)->name.ToUtf8(), "young.png");
    EXPECT_EQ(cache.GetEntry(1)->name.ToUtf8(), "fresh.png");
    EXPECT_FALSE(home.Exists(CacheFile("old.png")));
    EXPECT_TRUE(home.Exists(CacheFile("young.png")));
    EXPECT_NE(debug.Text().find("2 cache items (1 removed)\n"), std::string::npos);

    // ExpireUrl: only copies older than the given seconds go.
    cache.ExpireUrl(u"http://h/fresh.png", 60);
    EXPECT_FALSE(cache.Lookup(u"http://h/fresh.png").isEmpty());
    // This copy is almost eight days old, far over 2 seconds, while the fresh one was well under
    // its 60. The file goes together with the entry.
    cache.ExpireUrl(u"http://h/young.png", 2);
    EXPECT_TRUE(cache.Lookup(u"http://h/young.png").isEmpty());
    EXPECT_FALSE(home.Exists(CacheFile("young.png")));

    // Lookup of local paths and unknown URLs.
    EXPECT_EQ(cache.Lookup(u"C:\\a.jpg").ToUtf8(), "C:\\a.jpg");
    EXPECT_TRUE(cache.Lookup(u"http://h/unknown.png").isEmpty());
    EXPECT_TRUE(cache.Lookup(ZString()).isEmpty());

    // Clear deletes every file of the folder, the index included.
    ASSERT_TRUE(cache.SaveIndex());
    EXPECT_TRUE(home.Exists(CacheFile("index.txt")));
    // Only files are deleted, so a subfolder has to survive Clear.
    home.MakeFolder(CacheFile("sub"));
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_FALSE(home.Exists(CacheFile("fresh.png")));
    EXPECT_FALSE(home.Exists(CacheFile("index.txt")));
    EXPECT_TRUE(home.Exists(CacheFile("sub")));
    // An empty list is saved by deleting the index.
    home.Write(CacheFile("index.txt"), "stale");
    EXPECT_TRUE(cache.SaveIndex());
    EXPECT_FALSE(home.Exists(CacheFile("index.txt")));
}

TEST_F(CacheTest, AFullNameRangeDoesNotServeAnotherUrlsFile)
{
    server.Set("/new/logo.png", 200, "new");
    home.Write(CacheFile("logo.png"), "0");
    // Together with logo.png this takes every name up to the last number, 99, so no free name is
    // left for the download.
    for (int n = 2; n <= 99; ++n)
        home.Write(CacheFile("logo" + std::to_string(n) + ".PNG"), std::to_string(n));
    {
        ZTextTableFile index(home.Z("Media/Cache/index.txt"), true);
        index.EndLine(ZString(u"ZanthMirova Cache 1.0"));
        index.WriteString(ZString(u"http://other/logo.png"));
        index.WriteString(ZString(u"logo99.PNG"));
        // Only logo99.PNG has an entry. The other 98 files lie in the folder unknown to the index,
        // yet their names still count as taken.
        index.WriteInt(CacheClockSeconds());
        index.EndLine();
        ASSERT_TRUE(index.Close());
    }
    ZDownloadCache cache;
    ASSERT_EQ(cache.GetCount(), 1);
    EXPECT_TRUE(cache.Fetch(Url("/new/logo.png")));
    EXPECT_EQ(home.Read(CacheFile("logo99.PNG")), "new");
    // The last name is used again and its file overwritten. The old owner's entry must go with it,
    // or its URL would now return the other picture.
    EXPECT_TRUE(cache.Lookup(u"http://other/logo.png").isEmpty());
    EXPECT_EQ(cache.Lookup(Url("/new/logo.png")).ToUtf8(), home.Folder() + "\\Media\\Cache\\logo99.PNG");
}

TEST_F(CacheTest, TheIndexNameIsNeverADownloadsName)
{
    settings.trustedExtensions = u"*.TXT";
    server.Set("/index.txt", 200, "page");
    ZDownloadCache cache;
    EXPECT_TRUE(cache.Fetch(Url("/index.txt")));
    // index.txt is reserved even while no such file exists. Under that name the page would be
    // overwritten by the SaveIndex call below.
    EXPECT_EQ(cache.GetEntry(0)->name.ToUtf8(), "index2.TXT");
    ASSERT_TRUE(cache.SaveIndex());
    EXPECT_EQ(home.Read(CacheFile("index2.TXT")), "page");
}

TEST_F(CacheTest, MalformedIndexesNeverCrash)
{
    home.Write(CacheFile("keep.png"), "k");
    // These indexes are plain bytes without the FF FE mark. The case with the huge time, which
    // expects one entry, shows that such a file is read as well.
    const std::string header = "ZanthMirova Cache 1.0\r\n";
    std::string garbage;
    // The factor 131 is odd, so the bytes run through all 256 values, zero included, and are the
    // same in every run: 7, 138, 13 and so on.
    for (int i = 0; i < 5000; ++i)
        garbage.push_back(static_cast<char>((i * 131 + 7) % 256));
    std::string many = header;
    for (int i = 0; i < 100000; ++i)
        many += "http://h/" + std::to_string(i) + ".png\tf" + std::to_string(i) + ".png\t" + std::to_string(i) + "\r\n";
    // An entry counts only if the first line is exactly the header, its fields are complete and
    // its name is that of a file present in the cache folder. The 100000 entries are well formed
    // but have no files, hence 0. A time too large for an int does not cost the entry.
    struct Case {
        const char* what;
        std::string bytes;
        int entries;
    } cases[] = {
        {"empty", "", 0},
        {"header only, unterminated", "ZanthMirova Cache 1.0", 0},
        {"other header", "ZanthMirova Cache 2.0\r\nhttp://h/k.png\tkeep.png\t0\r\n", 0},
        {"header with more", "ZanthMirova Cache 1.0 x\r\nhttp://h/k.png\tkeep.png\t0\r\n", 0},
        {"binary", garbage, 0},
        {"binary after header", header + garbage, 0},
        {"truncated line", header + "http://h/k.png\tkee", 0},
        {"missing fields", header + "http://h/k.png\r\n\r\n\tkeep.png\r\n", 0},
        {"huge time", header + "http://h/k.png\tkeep.png\t99999999999999999999\r\n", 1},
        {"escaping names", header + "http://h/a.png\t../../victim\t0\r\nhttp://h/b.png\t/etc/hostname\t0\r\n", 0},
        {"100000 entries", many, 0},
    };
    home.Write("victim", "v");
    for (const Case& c : cases) {
        home.Write(CacheFile("index.txt"), c.bytes);
        // A 32-bit clock in seconds spans about 24855 days (2147483647 / 86400), so nothing
        // reaches this limit. A count of 0 therefore comes from reading the index and not from
        // expiry.
        settings.daysInCache = 1000000;
        ZDownloadCache cache;
        EXPECT_EQ(cache.GetCount(), c.entries) << c.what;
        EXPECT_TRUE(cache.Lookup(u"http://h/nothing.png").isEmpty());
        cache.Clear();  // nothing is saved over the next case's index
        // Clear has deleted this file too, and the next case needs it again.
        home.Write(CacheFile("keep.png"), "k");
    }
    EXPECT_TRUE(home.Exists("victim"));
    // Names from the index never reach outside the folder, even when expired.
    home.Write(CacheFile("index.txt"), header + "http://h/a.png\t../../victim\t0\r\n");
    // With a negative limit even a new entry is too old. Expiry deletes files, so an accepted
    // "../../victim" would remove the file two levels up.
    settings.daysInCache = -1;
    {
        ZDownloadCache cache;
        EXPECT_EQ(cache.GetCount(), 0);
    }
    EXPECT_TRUE(home.Exists("victim"));
}

TEST_F(CacheTest, ResolveFetchesThroughTheCache)
{
    server.Set("/shows/pics/a.jpg", 200, "jpeg");
    ZDownloadCache cache;
    g_pDownloadCache = &cache;
    const ZString show = Url("/shows/x.zm");
    // The backslash becomes a slash and the path is joined to the folder of the show's URL. The
    // result is the URL, not the local copy, which has to be asked for with Lookup.
    const ZString url = ResolveMediaPath(u"pics\\a.jpg", show, true, true);
    EXPECT_EQ(url.ToUtf8(), server.Url("/shows/pics/a.jpg"));
    EXPECT_EQ(home.Read(CacheFile("a.jpg")), "jpeg");
    EXPECT_TRUE(ResolveMediaPath(u"pics/missing.jpg", show, true, true).isEmpty());
    // The cache is a local object, so the global is cleared before it goes out of scope.
    g_pDownloadCache = nullptr;
}

// https shows and media are web references like http ones: a show on an https
// server resolves its relative media through the cache, and the server's
// certificate is checked (a server the client does not trust gives nothing).
TEST_F(CacheTest, HttpsReferencesAreWebReferences)
{
    TlsTestIdentity identity(home.At("authority.pem"));
    ASSERT_TRUE(identity.ok());
    HttpTestServer secure(std::chrono::seconds(30), identity.Context());
    ASSERT_TRUE(secure.ok());
    secure.Set("/shows/pics/b.jpg", 200, "secure jpeg");
    secure.Set("/shows/x.zm", 200, "show");
    ZDownloadCache cache;
    g_pDownloadCache = &cache;
    const ZString show = ZString::FromUtf8(secure.Url("/shows/x.zm"));
    ASSERT_TRUE(show.StartsWith(u"https://"));
    EXPECT_TRUE(IsHttpUrl(show));
    EXPECT_TRUE(ShouldStreamMedia(ZString(u"https://example.org/clip.avi")));

    // Untrusted: the download is refused with the downloader's message, nothing is cached.
    EXPECT_TRUE(ResolveMediaPath(u"pics\\b.jpg", show, true, true).isEmpty());
    EXPECT_FALSE(home.Exists(CacheFile("b.jpg")));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Could not download:\n\n\"" + secure.Url("/shows/pics/b.jpg") + "\"");
    boxes.Clear();

    // From here the same request succeeds. The setting lies outside the fixture and TearDown does
    // not touch it, so it is reset below. Only EXPECT checks stand in between, and they do not
    // leave the test early.
    zplat::SetHttpCertificateAuthorityFile(identity.CertificatePath());
    const ZString url = ResolveMediaPath(u"pics\\b.jpg", show, true, true);
    EXPECT_EQ(url.ToUtf8(), secure.Url("/shows/pics/b.jpg"));
    EXPECT_EQ(home.Read(CacheFile("b.jpg")), "secure jpeg");
    EXPECT_EQ(cache.Lookup(url).ToUtf8(), home.Folder() + "\\Media\\Cache\\b.jpg");
    // The show itself, as a reference of its own.
    EXPECT_EQ(ResolveMediaPath(show, ZString(), true, false).ToUtf8(), show.ToUtf8());
    EXPECT_EQ(home.Read(CacheFile("x.zm")), "show");
    EXPECT_TRUE(boxes.Shown().empty());
    zplat::SetHttpCertificateAuthorityFile(std::string());
    g_pDownloadCache = nullptr;
}

// The index is written at shut-down only: a failure there goes to the debugger output.
TEST_F(CacheTest, AnIndexThatCannotBeSavedAtExitIsReported)
{
    {
        ZDownloadCache cache;
        // One entry is enough to make the destructor write an index. With an empty list it would
        // delete the file instead.
        ASSERT_TRUE(cache.AddEntry(u"http://h/a.png", u"a.png", 5));
        home.MakeFolder(CacheFile("index.txt"));  // a folder where the index should go
        // Drops earlier output, so the text checked below can only come from the destructor at the
        // end of this block.
        debug.Clear();
    }
    EXPECT_NE(debug.Text().find("Could not save the cache index \"" + home.Folder() + "/Media/Cache/index.txt\"\n"),
              std::string::npos)
        << debug.Text();
}
