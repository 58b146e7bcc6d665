/*
 * Checks that element texts are extracted from XML by a path of names, and that character entities
 * are decoded in place. Extract wraps the list-returning form of ExtractXmlValues and turns its
 * results back into UTF-8, so the tables can hold ordinary literals. The form that fills a
 * caller's array is called directly, since its returned count and its handling of a null array
 * matter there. Fixed tables pin down exact results, while the last test only bounds the number of
 * results for cut, random and very deep input.
 */
#include "foundation/xml_values.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

ZString Z(const std::string& utf8)
{
    return ZString::FromUtf8(utf8);
}

std::vector<std::string> Extract(const std::string& xml, const std::string& path, int max = 100)
{
    std::vector<std::string> out;
    for (const ZString& s : ExtractXmlValues(Z(xml), Z(path), max))
        out.push_back(s.ToUtf8());
    return out;
}

// The channel title sits one level above the item titles, so a match on the name alone would show
// up as an extra "Feed". The third item is spelled in other letter cases, yet the upper-case paths
// must still find it.
const char* kFeed =
    "<?xml version=\"1.0\"?>\n"
    "<rss version=\"2.0\"><channel><title>Feed</title>\n"
    "<item id=\"1\"><title>A</title><link>x</link></item>\n"
    "<item><title>B</title></item>\n"
    "<ITEM><Title>C</Title></ITEM>\n"
    "</channel></rss>\n";

}  // namespace

TEST(XmlValues, PathCases)
{
    using V = std::vector<std::string>;
    // A path has to name each level from the root down to the element. Entities in a value are
    // decoded repeatedly: "&amp;lt;" first becomes "&lt;" and then "<".
    struct Case { std::string xml; std::string path; V values; } cases[] = {
        {kFeed, "RSS/CHANNEL/ITEM/TITLE", {"A", "B", "C"}},
        {kFeed, "RSS/CHANNEL/TITLE", {"Feed"}},
        {kFeed, "CHANNEL/ITEM/TITLE", {}},  // right name, wrong depth
        {kFeed, "RSS/CHANNEL/ITEM", {"Ax", "B", "C"}},  // child texts joined, tags removed
        {kFeed, "/RSS/CHANNEL/ITEM/TITLE", {}},  // a leading '/' never matches
        {kFeed, "A/B/C/D/E/F/G/H", {}},  // eight names
        {"<a><b><c><d><e><f><g>deep</g></f></e></d></c></b></a>", "A/B/C/D/E/F/G", {"deep"}},
        {"<r><t>one\r\ntwo</t></r>", "R/T", {"onetwo"}},  // line break removed, no blank
        // CDATA content is scanned as text: its '<' opens a tag (depth shifts, no match).
        {"<r><t><![CDATA[x < y & z]]></t></r>", "R/T", {}},
        {"<r><t><![CDATA[Plain & simple]]></t></r>", "R/T", {"Plain & simple"}},
        {"<r><t>&amp;lt;</t></r>", "R/T", {"<"}},
        {"<r><t>caf&eacute; caf&#233;&nbsp;!</t></r>", "R/T", {"caf\xc3\xa9 caf\xc3\xa9 !"}},
        {"<r><t>a\\nb</t></r>", "R/T", {"a\nb"}},
        {"<r><t></t><t/><t>x</t></r>", "R/T", {"", "x"}},  // empty counts, self-closing not
        {"<r><!-- a --><t>y</t><!-- <t>hidden</t> --></r>", "R/T", {"y"}},
        // A comment ends at its first '>': the stray closing tag after it counts.
        {"<r><!-- <t> --></t><t>y</t></r>", "R/T", {}},
        {"<r><t>unclosed", "R/T", {}},
        {"<r><t>a</t></r></r></r><r><t>b</t></r>", "R/T", {"a"}},  // negative depth matches nothing
        {"", "R/T", {}},
        {"<r><t>x</t></r>", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Extract(c.xml, c.path), c.values) << c.xml << " @ " << c.path;
}

TEST(XmlValues, MaximumCount)
{
    EXPECT_EQ(Extract(kFeed, "RSS/CHANNEL/ITEM/TITLE", 2), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(Extract(kFeed, "RSS/CHANNEL/ITEM/TITLE", 0).empty());
    ZString results[3];
    // The return value is the number of array entries filled, so exactly three matches fit here. A
    // null array gives 0 even with a maximum of 3.
    EXPECT_EQ(ExtractXmlValues(Z(kFeed), Z("RSS/CHANNEL/ITEM/TITLE"), results, 3), 3);
    EXPECT_EQ(results[2].ToUtf8(), "C");
    EXPECT_EQ(ExtractXmlValues(Z(kFeed), Z("RSS/CHANNEL/ITEM/TITLE"), nullptr, 3), 0);
}

TEST(XmlValues, DecodeEntities)
{
    // Code 128 stays U+0080 and is not mapped to U+20AC, and the named euro gives the same unit.
    // Unknown names and a lone '&' or ';' pass through unchanged.
    struct Case { const char* in; std::u16string out; } cases[] = {
        {"&quot;&#34;&amp;&#38;&apos;&#39;&lt;&#60;&gt;&#62;", u"\"\"&&''<<>>"},
        {"&euro;&#128;", u"\u0080\u0080"},
        {"&nbsp;&#160;", u"  "},
        {"&iexcl;&#161;&yuml;&#255;", u"\u00a1\u00a1\u00ff\u00ff"},
        {"&shy;&#173;", u"&shy;&#173;"},  // no row for the soft hyphen
        {"&AElig;&aelig;&THORN;&szlig;", u"\u00c6\u00e6\u00de\u00df"},
        {"&unknown; & ;", u"&unknown; & ;"},
        {"&amp;amp;", u"&"},
    };
    for (const Case& c : cases) {
        ZString s = Z(c.in);
        DecodeXmlEntities(s);
        EXPECT_EQ(std::u16string(s.View()), c.out) << c.in;
    }
}

TEST(XmlValues, SurvivesMalformedInput)
{
    // Truncations of a real feed and random texts: never a crash, never more than asked.
    std::string feed = kFeed;
    for (std::size_t n = 0; n <= feed.size(); ++n) {
        auto v = Extract(feed.substr(0, n), "RSS/CHANNEL/ITEM/TITLE", 5);
        // The feed holds three items, so no prefix can give more, although up to 5 are asked for.
        EXPECT_LE(v.size(), 3u);
    }
    // The fixed seed makes each run produce the same texts, so a failure can be repeated.
    std::uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        // The upper half is returned because the low bits of such a generator repeat after short
        // periods.
        return state >> 16;
    };
    const char16_t alphabet[] = u"<>/!?\"&#;[]CDATA ritemRT\\n\u00e9\u05d0\x01";
    for (int round = 0; round < 400; ++round) {
        std::u16string text;
        int len = static_cast<int>(next() % 300);
        for (int i = 0; i < len; ++i) {
            std::uint32_t r = next();
            // One draw in four gives an arbitrary unit, possibly half of a surrogate pair. Adding
            // 1 keeps it from being 0, which would end the text early in the constructor below;
            // the "- 1" leaves out the alphabet's own terminator for the same reason.
            text.push_back(r % 4 == 0 ? static_cast<char16_t>(1 + r % 0xFFFE)
                                      : alphabet[r % (sizeof(alphabet) / sizeof(char16_t) - 1)]);
        }
        ZString xml(text.c_str());
        for (const char* path : {"R/T", "RITEM", "R/T/R/T/R/T/R", "R/T/R/T/R/T/R/T", "/R", "R//T"}) {
            ZString results[4];
            int n = ExtractXmlValues(xml, Z(path), results, 4);
            EXPECT_GE(n, 0);
            EXPECT_LE(n, 4);
        }
    }
    // Very deep nesting with a short path: the name stack stays within the path.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<r>";
    deep += "x";
    for (int i = 0; i < 5000; ++i)
        deep += "</r>";
    // Only one of the 5000 nested elements lies at depth seven, and its text is the "x" from far
    // below.
    EXPECT_EQ(Extract(deep, "R/R/R/R/R/R/R", 3).size(), 1u);
}
