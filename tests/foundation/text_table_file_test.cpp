/*
 * Writes, reads back and tokenizes text tables, comparing the exact bytes on disk and the tokens
 * that ZTextTableFile and ZTokenizer return. Z() and U8() convert at the edges, so that
 * expectations can be plain UTF-8 literals, and Utf16File() builds input or expected bytes without
 * using the writer under test. Tests that read back a saved table close the writer first. The two
 * failed-save tests run the save in a forked child, which reports through its exit code while the
 * parent checks that the old file is untouched.
 */
#include "foundation/text_table_file.h"

#include "platform/sys/debug_output.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

ZString Z(const char* utf8)
{
    return ZString::FromUtf8(utf8);
}

std::string U8(const ZString& s)
{
    return s.ToUtf8();
}

// Writes the lines whose bytes tokens_golden.txt holds.
void WriteGoldenLines(ZTextTableFile& f)
{
    f.EndLine(Z("ZanthMirova Show 4"));
    // WriteTagInt() ends its own line, so no EndLine() follows; the empty string below already
    // belongs to the next line.
    f.WriteTagInt(Z("LEN"), 3000);
    f.WriteString(ZString());
    f.WriteString(Z("x"));
    f.EndLine();
    f.WriteString(Z("Hello World"));
    f.WriteFloat(0.5f);
    f.WriteBool(true);
    f.WriteBool(false);
    f.EndLine();
    f.WriteString(Z("two\r\nlines"));
    f.WriteInt(-7);
    f.EndLine();
    f.WriteString(Z("say \"hi\" now"));
    f.WriteString(Z("\"quoted\""));
    f.EndLine();
    f.WriteString(Z("a"));
    // This token does not survive reading: the line comes back as two tokens, a and b.
    f.WriteString(Z("\t"));
    f.WriteString(Z("b"));
    f.EndLine();
    // The vector takes three tokens, which puts the float after it at index 3 when the line is
    // read.
    f.WriteVector(1.0f, -2.5f, 1e-5f);
    f.WriteFloat(123456789.0f);
    f.EndLine();
    f.WriteString(Z("caf\xc3\xa9"));
    f.WriteString(Z("\xe2\x82\xac"));
    f.WriteFloat(100.0f);
    f.EndLine();
    f.WriteString(Z("not ended"));  // a pending line that is never ended is not written
}

// A file that cannot be opened gives an empty string here, which is why the callers assert that
// the golden bytes are not empty before they rely on them.
std::string GoldenBytes()
{
    return zmtest::ReadBytes(std::string(ZM_TEST_DATA_DIR) + "/tokens_golden.txt");
}

// Starts with the byte order mark FF FE and stores each unit low byte first, so U+05D0 becomes the
// bytes D0 05.
std::string Utf16File(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

}  // namespace

TEST(TextTableFile, WritesTheGoldenBytes)
{
    std::string dir = zmtest::MakeScratchFolder("ttf");
    std::string path = dir + "/golden.txt";
    {
        ZTextTableFile f(Z(path.c_str()), true);
        ASSERT_TRUE(f.IsOpen());
        WriteGoldenLines(f);
        // Close() reports whether the save succeeded, and the bytes are compared only after the
        // writer is gone.
        EXPECT_TRUE(f.Close());
    }
    std::string golden = GoldenBytes();
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(zmtest::ReadBytes(path), golden);
}

TEST(TextTableFile, ReadsTheGoldenFileBack)
{
    ZTextTableFile f(Z((std::string(ZM_TEST_DATA_DIR) + "/tokens_golden.txt").c_str()), false);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_TRUE(f.IsUtf16());
    // Header: no quotes in the file, three tokens read back.
    ASSERT_TRUE(f.ReadLine());
    EXPECT_EQ(f.GetTokenCount(), 3);
    EXPECT_EQ(U8(f.GetString(0)), "ZanthMirova");
    EXPECT_EQ(f.GetInt(2), 4);
    EXPECT_EQ(U8(f.GetLine()), "ZanthMirova Show 4");
    ASSERT_TRUE(f.ReadLine());
    EXPECT_EQ(U8(f.GetString(0)), "LEN");
    EXPECT_EQ(f.GetInt(1), 3000);
    // Leading TAB skipped, "" is one empty token.
    ASSERT_TRUE(f.ReadLine());
    EXPECT_EQ(f.GetTokenCount(), 2);
    EXPECT_EQ(U8(f.GetString(0)), "");
    EXPECT_EQ(U8(f.GetString(1)), "x");
    ASSERT_TRUE(f.ReadLine());
    EXPECT_EQ(U8(f.GetString(0)), "Hello World");
    EXPECT_FLOAT_EQ(f.GetFloat(1), 0.5f);
    EXPECT_TRUE(f.GetBool(2));
    EXPECT_FALSE(f.GetBool(3));
    ASSERT_TRUE(f.ReadLine());
    // By default a line break inside a token comes back as the two characters backslash and n;
    // with true as second argument it comes back as a real CR LF.
    EXPECT_EQ(U8(f.GetString(0)), "two\\nlines");
    EXPECT_EQ(U8(f.GetString(0, true)), "two\r\nlines");
    EXPECT_EQ(f.GetInt(1), -7);
    // Quotes with a blank round-trip through doubled quotes.
    ASSERT_TRUE(f.ReadLine());
    EXPECT_EQ(U8(f.GetString(0)), "say \"hi\" now");
    EXPECT_EQ(U8(f.GetString(1)), "\"quoted\"");
    ASSERT_TRUE(f.ReadLine());
    EXPECT_EQ(f.GetTokenCount(), 2);  // the lone TAB is a separator again
    ASSERT_TRUE(f.ReadLine());
    EXPECT_FLOAT_EQ(f.GetFloat(2), 1e-5f);
    // Floats keep six significant digits in the file, so 123456789 comes back as 123457000.
    EXPECT_FLOAT_EQ(f.GetFloat(3), 123457000.0f);
    ASSERT_TRUE(f.ReadLine());
    EXPECT_EQ(U8(f.GetString(0)), "caf\xc3\xa9");
    EXPECT_EQ(U8(f.GetString(1)), "\xe2\x82\xac");
    // After the last line ReadLine() must go on returning false, not just once.
    EXPECT_FALSE(f.ReadLine());
    EXPECT_FALSE(f.ReadLine());
}

// Each text stands between a fixed tag and the number 1. If its quoting were wrong, the text would
// split or swallow its neighbour, and the token count or the final number would no longer match.
TEST(TextTableFile, TextsRoundTrip)
{
    const char* texts[] = {
        "plain", "with blank", "with\ttab", "", "\"", "\"\"", "a\"b", "\"starts", "ends\"",
        "say \"hi\" now", "\" leading quote and blank", "x \"\" y", "multi\r\nline\ntext\rend",
        "<NEW LINE>", "\xe4\xb8\xad\xe6\x96\x87 text",
    };
    std::string dir = zmtest::MakeScratchFolder("roundtrip");
    std::string path = dir + "/r.txt";
    {
        ZTextTableFile f(Z(path.c_str()), true);
        for (const char* t : texts) {
            f.WriteString(Z("T"));
            f.WriteString(Z(t));
            f.WriteInt(1);
            f.EndLine();
        }
        ASSERT_TRUE(f.Close());
    }
    ZTextTableFile f(Z(path.c_str()), false);
    for (const char* t : texts) {
        ASSERT_TRUE(f.ReadLine()) << t;
        EXPECT_EQ(f.GetTokenCount(), 3) << t;
        std::string expected = t;
        std::string got = U8(f.GetString(1, true));
        // CR LF, a lone LF and a lone CR all come back as CR LF, so the mixed text is expected in
        // that uniform shape.
        if (expected == "multi\r\nline\ntext\rend")
            expected = "multi\r\nline\r\ntext\r\nend";
        // The reader takes this literal text for a line break, so it is the one entry that does
        // not come back as itself.
        if (expected == "<NEW LINE>")
            expected = "\r\n";
        EXPECT_EQ(got, expected) << t;
        EXPECT_EQ(f.GetInt(2), 1) << t;
    }
}

TEST(TextTableFile, LineEndsAndEightBitFiles)
{
    // CR, LF and CR LF each end one line, so CR CR LF ends two and gives an empty line between a
    // and b. Text after the last line end is not returned, which is why "a\nlast" yields only a.
    // Without the full mark FF FE the bytes are read as Latin-1, so FF becomes U+00FF, and an odd
    // byte at the end of a UTF-16 file is dropped.
    struct Case { const char* name; std::string bytes; std::vector<std::string> lines; } cases[] = {
        {"8-bit latin-1", std::string("A\xE9\n", 3), {"A\xc3\xa9"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"CR CR LF", "a\r\r\nb\n", {"a", "", "b"}},
        {"unterminated last line", "a\nlast", {"a"}},
        {"empty", "", {}},
        {"one byte", "x", {}},
        {"FF alone", "\xFF\n", {"\xc3\xbf"}},
        {"UTF-16 lone CR", Utf16File(u"x\ry\r"), {"x", "y"}},
        {"UTF-16 LF", Utf16File(u"\u05d0 b\n"), {"\xd7\x90 b"}},
        {"UTF-16 odd byte", Utf16File(u"ok\n") + "z", {"ok"}},
    };
    std::string dir = zmtest::MakeScratchFolder("lineends");
    for (const auto& c : cases) {
        std::string path = dir + "/f.txt";
        zmtest::WriteBytes(path, c.bytes);
        ZTextTableFile f(Z(path.c_str()), false);
        std::vector<std::string> got;
        while (f.ReadLine())
            got.push_back(U8(f.GetLine()));
        EXPECT_EQ(got, c.lines) << c.name;
    }
}

TEST(TextTableFile, LineAndTokenLimits)
{
    std::string dir = zmtest::MakeScratchFolder("limits");
    std::string path = dir + "/l.txt";
    // The five lines of this file each pass one limit or quoting rule: 12000 characters in a line,
    // 1500 in a token, twelve tokens, a lone quote, and a closing quote that touches the next
    // token. They are read in that order below.
    std::string longLine(12000, 'q');
    std::string longToken(1500, 't');
    std::string twelve;
    for (int i = 0; i < 12; ++i)
        twelve += "k" + std::to_string(i) + " ";
    zmtest::WriteBytes(path, longLine + "\n" + longToken + " next\n" + twelve + "\n\"\n\"a b\"c\n");
    ZTextTableFile f(Z(path.c_str()), false);

    ASSERT_TRUE(f.ReadLine());
    // A line is cut to 9999 characters and its rest is thrown away: the next ReadLine() returns
    // the long token's line, not the remaining 2001 characters.
    EXPECT_EQ(f.GetLine().GetLength(), 9999);
    EXPECT_EQ(f.GetString(0).GetLength(), 1000);

    ASSERT_TRUE(f.ReadLine());
    EXPECT_EQ(f.GetString(0).GetLength(), 1000);
    EXPECT_EQ(U8(f.GetString(1)), "next");  // the rest of the long token is skipped

    ASSERT_TRUE(f.ReadLine());
    // Of k0 to k11 only the first ten are kept, so k9 at index 9 is the last one that can be
    // reached.
    EXPECT_EQ(f.GetTokenCount(), 10);
    EXPECT_EQ(U8(f.GetString(9)), "k9");
    {
        // Asking for index 10 gives an empty value and a debug message, as the line may hold more
        // tokens than are kept. A negative index gives 0 without a message, which the cleared
        // capture shows.
        zplat::DebugCapture debug;
        EXPECT_TRUE(f.GetString(10).isEmpty());
        EXPECT_EQ(debug.Text(), "Increase dMaxTokensPerLine!\n");
        debug.Clear();
        EXPECT_EQ(f.GetInt(-1), 0);
        EXPECT_EQ(debug.Text(), "");
        EXPECT_EQ(f.GetInt(11), 0);
        EXPECT_EQ(f.GetFloat(12), 0.0f);
        EXPECT_FALSE(f.GetBool(10));
    }
    ASSERT_TRUE(f.ReadLine());  // a lone double quote gives no token
    EXPECT_EQ(f.GetTokenCount(), 0);
    ASSERT_TRUE(f.ReadLine());  // a closing quote may touch the next token
    EXPECT_EQ(f.GetTokenCount(), 2);
    EXPECT_EQ(U8(f.GetString(0)), "a b");
    EXPECT_EQ(U8(f.GetString(1)), "c");
}

TEST(TextTableFile, TokenizerRules)
{
    // A quote opens a quoted token only at the start of a token; in mid"quote it is an ordinary
    // character. Inside quotes a doubled quote stands for one, CR and LF are dropped, and a
    // missing closing quote lets the token run to the end of the line.
    struct Case { const char* line; std::vector<std::string> tokens; } cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"a\tb  c", {"a", "b", "c"}},
        {"\"\"", {""}},
        {"\"\" x", {"", "x"}},
        {"\"open ended", {"open ended"}},
        {"mid\"quote x", {"mid\"quote", "x"}},
        {"x \"", {"x"}},
        {"\"a\r\nb\"", {"ab"}},
        {"\"in\"\"side\"", {"in\"side"}},
    };
    ZTokenizer t;
    for (const auto& c : cases) {
        t.Tokenize(Z(c.line));
        std::vector<std::string> got;
        for (int i = 0; i < t.GetTokenCount(); ++i)
            got.push_back(U8(t.GetToken(i)));
        EXPECT_EQ(got, c.tokens) << c.line;
    }
    // One character above 10000 makes the tokenizer refuse the whole text instead of cutting it,
    // and the tokens of the previous call are gone as well.
    std::string over(10001, 'x');
    t.Tokenize(Z(over.c_str()));
    EXPECT_EQ(t.GetTokenCount(), 0);
    // Numbers are read from the start of a token as far as they go: 12abc gives 12, and x, which
    // has no digits, gives 0.
    t.Tokenize(Z("12abc 1.5e2 -3 +4 x"));
    EXPECT_EQ(t.GetTokenInt(0), 12);
    EXPECT_FLOAT_EQ(t.GetTokenFloat(1), 150.0f);
    EXPECT_EQ(t.GetTokenInt(2), -3);
    EXPECT_EQ(t.GetTokenInt(3), 4);
    EXPECT_EQ(t.GetTokenInt(4), 0);
    // Floats that are too large become infinite instead of failing; isinf() accepts either sign.
    t.Tokenize(Z("1e999 -1e999 nan"));
    EXPECT_TRUE(std::isinf(t.GetTokenFloat(0)));
    EXPECT_TRUE(std::isinf(t.GetTokenFloat(1)));
    EXPECT_TRUE(std::isnan(t.GetTokenFloat(2)));
}

TEST(TextTableFile, GetBoolOnlyForY)
{
    ZTokenizer t;
    std::string dir = zmtest::MakeScratchFolder("bool");
    zmtest::WriteBytes(dir + "/b.txt", "Y y yes 1 YES\n");
    ZTextTableFile f(Z((dir + "/b.txt").c_str()), false);
    ASSERT_TRUE(f.ReadLine());
    EXPECT_TRUE(f.GetBool(0));
    // Indexes 1 to 4 are the other spellings, which all count as false, and index 5 lies past the
    // last token of the line.
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(f.GetBool(i)) << i;
}

TEST(TextTableFile, MissingFileAndWritersOnAReadFile)
{
    std::string dir = zmtest::MakeScratchFolder("missing");
    ZTextTableFile f(Z((dir + "/none.txt").c_str()), false);
    // A missing file is not an error: IsOk() stays true and only IsOpen() tells that there is
    // nothing to read.
    EXPECT_TRUE(f.IsOk());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.ReadLine());
    EXPECT_TRUE(f.GetString(0).isEmpty());
    f.WriteTagInt(Z("X"), 1);  // ignored
    EXPECT_TRUE(f.Close());

    zmtest::WriteBytes(dir + "/r.txt", "keep\n");
    {
        // The inner block ends the reader's life before the bytes are compared, so a write made by
        // its destructor would be noticed too.
        ZTextTableFile r(Z((dir + "/r.txt").c_str()), false);
        r.WriteTagInt(Z("X"), 1);
        r.EndLine(Z("header"));
    }
    EXPECT_EQ(zmtest::ReadBytes(dir + "/r.txt"), "keep\n");
}

// The mark taken after the first line must lead to the start of b: byte 2 in the first file, byte
// 6 in the UTF-16 file with its two-byte mark and units, and byte 3 with CR LF. A character read
// ahead to see whether LF follows CR must not shift it.
TEST(TextTableFile, TellAndSeekReadAStretchAgain)
{
    std::string dir = zmtest::MakeScratchFolder("seek");
    for (const std::string& bytes : {std::string("a\rb\rc\r"), Utf16File(u"a\rb\rc\r"),
                                     std::string("a\r\nb\r\nc\r\n")}) {
        zmtest::WriteBytes(dir + "/s.txt", bytes);
        ZTextTableFile f(Z((dir + "/s.txt").c_str()), false);
        ASSERT_TRUE(f.ReadLine());
        std::int64_t mark = f.Tell();
        ASSERT_TRUE(f.ReadLine());
        EXPECT_EQ(U8(f.GetLine()), "b");
        // Moves on past b, so that Seek() has to go back over a line already read.
        ASSERT_TRUE(f.ReadLine());
        f.Seek(mark);
        ASSERT_TRUE(f.ReadLine());
        EXPECT_EQ(U8(f.GetLine()), "b");
    }
}

TEST(TextTableFile, NumbersIgnoreADecimalCommaLocale)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The name is copied because a later setlocale() call may overwrite the buffer it points to;
    // the copy restores the locale at the end for the tests that follow.
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (run locale-gen de_DE.UTF-8); "
                        "the decimal-comma check cannot run here";
    std::string dir = zmtest::MakeScratchFolder("locale");
    std::string path = dir + "/n.txt";
    {
        ZTextTableFile f(Z(path.c_str()), true);
        f.WriteFloat(0.5f);
        f.WriteFloat(-1234.5f);
        f.WriteInt(-42);
        f.WriteVector(1.25f, 0.0f, 1e-7f);
        f.EndLine();
        EXPECT_TRUE(f.Close());
    }
    // German formatting would give 0,5 here. Zero is written as a bare 0, and 1e-7 keeps its
    // exponent form.
    std::string expected = Utf16File(u"0.5\t-1234.5\t-42\t1.25\t0\t1e-07\r\n");
    EXPECT_EQ(zmtest::ReadBytes(path), expected);
    ZTextTableFile r(Z(path.c_str()), false);
    ASSERT_TRUE(r.ReadLine());
    EXPECT_FLOAT_EQ(r.GetFloat(0), 0.5f);
    EXPECT_FLOAT_EQ(r.GetFloat(1), -1234.5f);
    EXPECT_FLOAT_EQ(r.GetFloat(3), 1.25f);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(TextTableFile, ReadOnlyFolderSaveFailsAndKeepsTheOldFile)
{
    std::string dir = zmtest::MakeScratchFolder("rosave");
    std::string path = dir + "/show.zm";
    std::string old = Utf16File(u"ZanthMirova Show 3\r\nLEN\t100\r\n");
    zmtest::WriteBytes(path, old);
    ::chmod(dir.c_str(), 0555);
    // The child may give up root for good, which must not happen to the test program itself. It
    // leaves by _exit(), so nothing buffered in the parent is flushed twice. Exit code 0 means the
    // save failed as expected, 1 means it did not, and 3 means the user could not be changed.
    pid_t pid = ::fork();
    if (pid == 0) {
        // Root ignores folder permissions: save as an ordinary user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        ZTextTableFile f(ZString::FromUtf8(path), true);
        f.EndLine(ZString(u"ZanthMirova Show 4"));
        f.WriteTagInt(ZString(u"LEN"), 3000);
        // Mode 0555 forbids creating files in the folder but not writing to an existing one. The
        // expected OpenFailed therefore rests on the save needing a new file there.
        bool saved = f.Close();
        ::_exit(!saved && f.GetError() == zplat::FileError::OpenFailed ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(dir.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "could not switch to an ordinary user for the read-only check";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(zmtest::ReadBytes(path), old);
}

TEST(TextTableFile, SaveFailingMidwayKeepsTheOldFile)
{
    std::string dir = zmtest::MakeScratchFolder("midsave");
    std::string path = dir + "/big.zm";
    std::string old = Utf16File(u"old\r\n");
    zmtest::WriteBytes(path, old);
    pid_t pid = ::fork();
    if (pid == 0) {
        // Passing the file size limit would normally kill the process with SIGXFSZ. With the
        // signal ignored, the write call returns an error that the writer can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit of 204800 bytes is set after the fork, so it binds only the child. The text
        // alone takes 58 bytes a line, more than 1.1 million for 20000 lines, so the save must
        // break off midway.
        rlimit lim{200 * 1024, 200 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        ZTextTableFile f(ZString::FromUtf8(path), true);
        for (int i = 0; i < 20000; ++i)
            f.WriteTagString(ZString(u"LINE"), ZString(u"some text that fills the disk"));
        bool saved = f.Close();
        ::_exit(!saved && f.GetError() == zplat::FileError::WriteFailed ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(zmtest::ReadBytes(path), old);
}

TEST(TextTableFile, ReadTextFileWholeFile)
{
    std::string dir = zmtest::MakeScratchFolder("whole");
    // Unlike ReadLine(), ReadTextFile() keeps line ends and returns text that has no final line
    // end. The byte order mark is not part of the result.
    struct Case { std::string bytes; std::string text; } cases[] = {
        {Utf16File(u"<rss>\u00e9</rss>\r\n"), "<rss>\xc3\xa9</rss>\r\n"},
        {"abc\xE9", "abc\xc3\xa9"},
        {"\xFF", "\xc3\xbf"},          // one byte: not a byte order mark
        {"\xFF\xFE", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        zmtest::WriteBytes(dir + "/w.txt", c.bytes);
        EXPECT_EQ(U8(ReadTextFile(Z((dir + "/w.txt").c_str()))), c.text);
    }
    // A missing file, a folder and an empty path all give empty text, so a caller cannot tell them
    // from an empty file.
    EXPECT_TRUE(ReadTextFile(Z((dir + "/missing.txt").c_str())).isEmpty());
    EXPECT_TRUE(ReadTextFile(Z(dir.c_str())).isEmpty());
    EXPECT_TRUE(ReadTextFile(ZString()).isEmpty());
}
