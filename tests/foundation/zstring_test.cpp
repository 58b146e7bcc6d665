/*
 * Pins down the behaviour of ZString: construction, code pages, comparison, number parsing, path
 * splitting, editing in place and the static helpers for raw buffers. Most tests build a string,
 * apply one operation and compare the result through U8, which converts it to UTF-8; single units
 * are checked with GetAt where the code value matters. Many cases fix results at the edges, such
 * as empty or null input, an index outside the text or a search that finds nothing, and these
 * often differ from what std::u16string would do.
 */
#include "foundation/zstring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string U8(const ZString& s) { return s.ToUtf8(); }

TEST(ZString, EmptyFormsAreAllEqual)
{
    ZString a, b(static_cast<const char16_t*>(nullptr)), c(u""), d(static_cast<const char*>(nullptr), 0);
    for (const ZString* s : {&a, &b, &c, &d}) {
        EXPECT_TRUE(s->isEmpty());
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_TRUE(s->isEqual(a));
        // EXPECT_STREQ tells a null pointer from "", so this also requires a real buffer for an
        // empty string. A terminating char16_t of zero reads as an empty byte string.
        EXPECT_STREQ(reinterpret_cast<const char*>(s->GetBuffer()), "");
    }
    EXPECT_FALSE(a.isEqual(ZString(u"x")));
}

TEST(ZString, GetAtOutsideGivesQuestionMark)
{
    ZString s(u"abc");
    EXPECT_EQ(s.GetAt(-1), u'?');
    EXPECT_EQ(s.GetAt(3), u'?');
    EXPECT_EQ(s.GetAt(1), u'b');
    EXPECT_EQ(ZString().GetAt(0), u'?');
}

TEST(ZString, NumberConstructor)
{
    struct Case { int value, digits, radix; const char* text; };
    // The second number is a minimum width filled with zeros, not a limit: 7 with width 3 gives
    // "007", while 123 with width 2 keeps all its digits.
    const Case cases[] = {
        {7, 2, 10, "07"}, {7, 3, 10, "007"}, {42, 3, 10, "042"}, {255, 2, 16, "ff"},
        {5, 2, 16, "05"}, {123, 2, 10, "123"}, {0, 1, 10, "0"}, {-17, 1, 10, "-17"},
        {100, 3, 10, "100"}, {9, 1, 10, "9"}, {16, 2, 16, "10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(ZString(c.value, c.digits, c.radix)), c.text) << c.value << " " << c.digits << " " << c.radix;
}

TEST(ZString, FloatConstructorUsesPercentG)
{
    struct Case { float value; const char* text; };
    // Six significant digits are kept, so 3.1415927 ends as "3.14159". The exponent form starts
    // where the exponent reaches 6 or falls below -4: 123456 stays plain, 1e6 does not.
    const Case cases[] = {{0.5f, "0.5"}, {100.0f, "100"}, {0.0f, "0"}, {-1.25f, "-1.25"},
                          {1e6f, "1e+06"}, {123456.0f, "123456"}, {1e-5f, "1e-05"}, {3.1415927f, "3.14159"}};
    for (const Case& c : cases)
        EXPECT_EQ(U8(ZString(c.value)), c.text);
}

TEST(ZString, RangeConstructor)
{
    // Both indexes are inclusive, so 2 to 4 takes three units. A range that leaves the text gives
    // an empty string instead of being shortened to fit.
    EXPECT_EQ(U8(ZString(u"abcdef", 2, 4)), "cde");
    EXPECT_TRUE(ZString(u"abc", 1, 3).isEmpty());
    EXPECT_TRUE(ZString(u"abc", 2, 1).isEmpty());
    EXPECT_TRUE(ZString(u"abc", -1, 1).isEmpty());
    EXPECT_EQ(U8(ZString(u"abc", 0, 0)), "a");
}

TEST(ZString, NarrowTextAndCodePages)
{
    EXPECT_EQ(ZString("\xE9", 0).GetAt(0), u'\u00E9');
    EXPECT_EQ(ZString("\xE9", 1251).GetAt(0), u'\u0439');
    EXPECT_EQ(ZString("\x80", 1252).GetAt(0), u'\u20AC');
    // Two bytes form one character in this code page, so the length counts converted units, not
    // input bytes.
    ZString hiragana("\x82\xA0", 932);
    ASSERT_EQ(hiragana.GetLength(), 1);
    EXPECT_EQ(hiragana.GetAt(0), u'\u3042');
    // A byte that does not convert becomes U+FFFD instead of failing.
    ZString bad("a\x81z", 1252);
    EXPECT_EQ(bad.GetAt(1), u'\uFFFD');
    EXPECT_EQ(bad.GetAt(2), u'z');

    ZString keep(u"old");
    // Empty or null narrow text leaves the old value in place; it does not clear the string.
    keep.AssignNarrow("", 1252);
    EXPECT_EQ(U8(keep), "old");
    keep.AssignNarrow(nullptr, 0);
    EXPECT_EQ(U8(keep), "old");

    ZString typed;
    typed = "\xE9\xE0";   // typed as 8-bit characters, then read in Cyrillic
    typed.Redecode(1251);
    EXPECT_EQ(typed.GetAt(0), u'\u0439');
    EXPECT_EQ(typed.GetAt(1), u'\u0430');
    ZString same(u"abc");
    same.Redecode(0);
    EXPECT_EQ(U8(same), "abc");
}

TEST(ZString, Comparisons)
{
    EXPECT_TRUE(ZString(u"b").isGreater(ZString(u"a")));
    // An empty string on either side makes isGreater false, so false in both directions does not
    // mean that the two are equal.
    EXPECT_FALSE(ZString(u"a").isGreater(ZString()));
    EXPECT_FALSE(ZString().isGreater(ZString(u"a")));
    EXPECT_FALSE(ZString(u"a").isGreater(ZString(u"b")));
    EXPECT_TRUE(ZString(u"Show.ZM").isEqualNoCase(ZString(u"show.zm")));
    // Only ASCII letters are folded; the accented capital and small letter stay different.
    EXPECT_FALSE(ZString(u"\u00C9").isEqualNoCase(ZString(u"\u00E9")));
    EXPECT_TRUE(ZString(u"abc").StartsWith(u"ab"));
    // An empty search text never matches here, whereas the standard string classes find it
    // everywhere.
    EXPECT_FALSE(ZString(u"abc").StartsWith(u""));
    EXPECT_FALSE(ZString().StartsWith(u"a"));
    EXPECT_TRUE(ZString(u"abc").Contains(ZString(u"bc")));
    EXPECT_FALSE(ZString(u"abc").Contains(ZString()));
    EXPECT_FALSE(ZString().ContainsChar(u'a'));
}

TEST(ZString, NumbersFromText)
{
    EXPECT_EQ(ZString(u"12abc").ToInt(), 12);
    EXPECT_EQ(ZString().ToInt(), 0);
    EXPECT_EQ(ZString(u"  -42").ToInt(), -42);
    EXPECT_EQ(ZString(u"x1").ToInt(), 0);
    // A number too large for int stops at the largest int and does not wrap around.
    EXPECT_EQ(ZString(u"99999999999").ToInt(), 2147483647);
    EXPECT_FLOAT_EQ(ZString(u"1.5e2").ToFloat(), 150.0f);
    EXPECT_FLOAT_EQ(ZString(u" -0.25xyz").ToFloat(), -0.25f);
    EXPECT_FLOAT_EQ(ZString(u".5").ToFloat(), 0.5f);
    EXPECT_EQ(ZString().ToFloat(), 0.0f);
    // An exponent mark without digits is left unread, so the value before it still counts.
    EXPECT_EQ(ZString(u"1e").ToFloat(), 1.0f);
}

TEST(ZString, FileNamesAndDirectories)
{
    struct Case { const char16_t* path; const char* name; const char* dir; };
    // A colon separates like a slash and is dropped from the directory, hence "C" for
    // "C:file.txt". Without a separator GetDirectory returns the whole text, so a caller cannot
    // take its result as proof that a folder was given.
    const Case cases[] = {
        {u"C:file.txt", "file.txt", "C"},
        {u"file.txt", "file.txt", "file.txt"},
        {u"C:\\Media\\Shows\\a.zm", "a.zm", "C:\\Media\\Shows"},
        {u"/home/u/b.zm", "b.zm", "/home/u"},
        {u"dir/", "", "dir"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(ZString(c.path).GetFileName()), c.name);
        EXPECT_EQ(U8(ZString(c.path).GetDirectory()), c.dir);
    }
    EXPECT_TRUE(ZString().GetFileName().isEmpty());
}

TEST(ZString, Extensions)
{
    struct Case { const char16_t* text; const char* ext; };
    // The extension comes back in upper case and ends at a '?', so the dot in a query such as
    // "?f=c.png" does not count. Slashes do not stop the search for the last dot, which is why
    // "dir.d/file" gives "D/FILE".
    const Case cases[] = {
        {u"picture.jpg", "JPG"}, {u"a/b.php?f=c.png", "PHP"}, {u"name.", ""}, {u"ab", ""},
        {u"a.b", "B"}, {u"noext", ""}, {u"dir.d/file", "D/FILE"}, {u"clip.final.zm", "ZM"},
        {u"x.Tga?", "TGA"}, {u"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(ZString(c.text).GetExtension()), c.ext) << U8(ZString(c.text));
}

TEST(ZString, EditingInPlace)
{
    ZString s(u"name.ext");
    s.LeftOf(ZString(u"."));
    EXPECT_EQ(U8(s), "name");
    ZString n(u"noext");
    // When the mark is missing, the text stays whole.
    n.LeftOf(ZString(u"."));
    EXPECT_EQ(U8(n), "noext");

    ZString r(u"key=value=x");
    r.RightOf(ZString(u"="));
    EXPECT_EQ(U8(r), "value=x");
    ZString f(u"abcabc");
    // FromFirst keeps the text it finds, unlike RightOf, which drops it; CutAfter below likewise
    // keeps its mark.
    f.FromFirst(ZString(u"ca"));
    EXPECT_EQ(U8(f), "cabc");
    ZString c(u"abcabc");
    c.CutAfter(ZString(u"b"));
    EXPECT_EQ(U8(c), "ab");

    ZString t(u"abc");
    t.Truncate(3);
    EXPECT_EQ(U8(t), "abc");
    t.Truncate(1);
    EXPECT_EQ(U8(t), "a");
    // An index past the end is ignored and does not lengthen the string.
    t.SetAt(5, u'x');
    t.SetAt(0, u'z');
    EXPECT_EQ(U8(t), "z");
    // Appending a zero unit adds nothing, so the '!' directly follows the 'z'. Appending the
    // string to itself must then read the old "z!" correctly while the same object grows.
    t.AppendChar(0);
    t.AppendChar(u'!');
    t.Append(t);
    EXPECT_EQ(U8(t), "z!z!");

    ZString u(u"Abc\u00E9");
    u.MakeUpper();
    EXPECT_EQ(u.GetAt(3), u'\u00E9');
    EXPECT_EQ(U8(ZString(u"ABC")), "ABC");
    u.MakeLower();
    EXPECT_EQ(u.GetAt(0), u'a');

    ZString ctl(u"a\tb\r\nc\x1f");
    ctl.RemoveControlChars();
    EXPECT_EQ(U8(ctl), "abc");
    ZString rc(u"banana");
    rc.RemoveChar(u'a');
    EXPECT_EQ(U8(rc), "bnn");
    ZString rf(u"banana");
    rf.RemoveFirst(ZString(u"an"));
    EXPECT_EQ(U8(rf), "bana");
    EXPECT_EQ(U8(ZString(u"ab") + ZString(u"cd") + u"e"), "abcde");
}

TEST(ZString, ReplaceAll)
{
    struct Case { const char16_t* text; const char16_t* find; const char16_t* repl; const char* result; };
    // The text is searched again after each replacement: "abb" turns into "ab" and then "a". A
    // replacement that contains the searched text would never run out of matches, so such a call
    // leaves the text as it was, as does an empty search text.
    const Case cases[] = {
        {u"axa", u"x", u"xx", "axa"},     // the replacement contains the searched text
        {u"aaa", u"a", u"a", "aaa"},
        {u"abb", u"ab", u"a", "a"},       // a replacement forms a new occurrence
        {u"aab", u"ab", u"a", "aa"},
        {u"a-b-c", u"-", u"", "abc"},
        {u"a-b-c", u"-", u"+", "a+b+c"},
        {u"", u"a", u"b", ""},
        {u"abc", u"", u"x", "abc"},
    };
    for (const Case& c : cases) {
        ZString s(c.text);
        s.ReplaceAll(ZString(c.find), ZString(c.repl));
        EXPECT_EQ(U8(s), c.result);
    }
    // A carriage return followed by a line feed counts as one break and gives one blank, not two.
    ZString nl(u"a\r\nb\nc\rd");
    nl.ReplaceNewlines(ZString(u" "));
    EXPECT_EQ(U8(nl), "a b c d");
    ZString first(u"xyxy");
    first.ReplaceFirst(ZString(u"y"), ZString(u"Z"));
    EXPECT_EQ(U8(first), "xZxy");
    ZString erase(u"a<b>a");
    erase.EraseAll(ZString(u"a"));
    EXPECT_EQ(U8(erase), "<b>");
}

TEST(ZString, StripTags)
{
    struct Case { const char16_t* text; const char* result; };
    // An opening '<' without its '>' removes the rest of the text, and a '>' on its own is
    // dropped.
    const Case cases[] = {{u"a<b>c", "ac"}, {u"a<b", "a"}, {u"a>b", "ab"}, {u"<p>x</p>y", "xy"}, {u"", ""}};
    for (const Case& c : cases) {
        ZString s(c.text);
        s.StripTags();
        EXPECT_EQ(U8(s), c.result);
    }
}

TEST(ZString, RawBufferHelpers)
{
    // SafeConcat is given no size, so the buffer must have room for both texts and the terminator.
    char16_t buffer[32] = u"ab";
    ZString::SafeConcat(buffer, u"cd");
    ZString::SafeConcat(nullptr, u"x");
    ZString::SafeConcat(buffer, nullptr);
    EXPECT_EQ(U8(ZString(buffer)), "abcd");
    ZString::SafeIntToText(-255, buffer, 10);
    EXPECT_EQ(U8(ZString(buffer)), "-255");
    ZString::SafeIntToText(255, buffer, 16);
    EXPECT_EQ(U8(ZString(buffer)), "ff");
    // The result points into the searched text. One named pointer is used because two equal
    // literals need not share an address.
    const char16_t* hello = u"hello";
    EXPECT_EQ(ZString::SafeFind(hello, u"ll"), hello + 2);
    EXPECT_EQ(ZString::SafeFind(nullptr, u"a"), nullptr);
    EXPECT_EQ(ZString::SafeFind(u"abc", u"x"), nullptr);
}

TEST(ZString, AllocateBufferAndUtf8)
{
    ZString s(u"old");
    ASSERT_TRUE(s.AllocateBuffer(4));
    EXPECT_TRUE(s.isEmpty());
    char16_t* w = s.GetWritableBuffer();
    // No terminator is written after the two units, so the result "hi" relies on the next unit
    // already being zero.
    w[0] = u'h';
    w[1] = u'i';
    EXPECT_EQ(U8(s), "hi");
    ZString u = ZString::FromUtf8("K\xC3\xB6ln \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(u.GetAt(1), u'\u00F6');
    EXPECT_EQ(u.GetAt(5), u'\u20AC');
    // Four letters, a blank, the euro sign, another blank and a surrogate pair make 4 + 1 + 1 + 1
    // + 2 = 9.
    EXPECT_EQ(u.GetLength(), 9);  // the emoji is two units
    EXPECT_EQ(u.ToUtf8(), "K\xC3\xB6ln \xE2\x82\xAC \xF0\x9F\x98\x80");
    // The literal is split because the hex escape would otherwise take in the 'b' as another
    // digit.
    EXPECT_EQ(ZString::FromUtf8("a\xFF" "b").GetAt(1), u'\uFFFD');
    // The cut sequence gives one unit for each of its two leftover bytes, after the 'a'.
    EXPECT_EQ(ZString::FromUtf8("a\xE2\x82").GetLength(), 3);
}

}  // namespace
