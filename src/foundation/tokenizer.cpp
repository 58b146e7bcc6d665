/*
 * Cuts a line into tokens held in fixed buffers and converts them to text, int or float when
 * asked. Tokenize overwrites the tokens of the line before, so a pointer from TokenText keeps its
 * text only until the next call. The getters check the index against the token count and give an
 * empty or zero value outside it.
 */
#include "foundation/tokenizer.h"

#include "foundation/number_text.h"
#include "platform/sys/debug_output.h"

#include <limits>

namespace {

// Out-of-range doubles become infinities instead of an undefined conversion.
float NarrowToFloat(double d)
{
    // 1e39 becomes infinity and -1e39 minus infinity; a NaN fails both comparisons and passes
    // through the cast.
    if (d > static_cast<double>(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (d < -static_cast<double>(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

bool IsSeparator(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

}  // namespace

ZTokenizer::ZTokenizer()
{
    m_line[0] = 0;
    for (auto& token : m_tokens)
        token[0] = 0;
}

void ZTokenizer::Tokenize(const char16_t* line)
{
    m_count = 0;
    m_line[0] = 0;
    for (auto& token : m_tokens)
        token[0] = 0;
    if (!line)
        return;
    int length = 0;
    // Exactly 10000 characters are still accepted, which together with the closing zero fill
    // m_line; one more leaves the count at 0.
    while (line[length]) {
        if (++length > kMaxLineChars)
            return;  // an over-long line gives no tokens
    }

    int n = 0;
    // CR and LF are taken out before the split, so a, LF, b gives the single token ab.
    for (int i = 0; i < length; ++i)
        if (line[i] != u'\r' && line[i] != u'\n')
            m_line[n++] = line[i];
    m_line[n] = 0;

    int pos = 0;
    // Anything after the tenth token is ignored.
    while (pos < n && m_count < dMaxTokensPerLine) {
        while (pos < n && IsSeparator(m_line[pos]))
            ++pos;
        if (pos >= n)
            break;
        char16_t* out = m_tokens[m_count];
        int kept = 0;
        // An unclosed quote runs to the end of the line. Text right after a closing quote starts a
        // new token, so "a"b gives a and b.
        if (m_line[pos] == u'"') {
            if (pos == n - 1)
                break;  // a quote that ends the line starts no token
            ++pos;
            while (pos < n) {
                char16_t c = m_line[pos];
                if (c == u'"') {
                    if (pos + 1 < n && m_line[pos + 1] == u'"') {
                        c = u'"';  // doubled quote inside a quoted token
                        ++pos;
                    } else {
                        ++pos;  // the closing quote is consumed
                        break;
                    }
                }
                // Characters beyond the limit are passed over but not stored, so the next token
                // still begins in the right place.
                if (kept < kMaxTokenChars)
                    out[kept++] = c;
                ++pos;
            }
        } else {
            while (pos < n && !IsSeparator(m_line[pos])) {
                if (kept < kMaxTokenChars)
                    out[kept++] = m_line[pos];
                ++pos;
            }
        }
        out[kept] = 0;
        ++m_count;
    }
}

bool ZTokenizer::HasToken(int i) const
{
    // Only an index beyond the fixed capacity is reported; one that is merely past this line's
    // tokens is an ordinary missing value.
    if (i >= dMaxTokensPerLine)
        zplat::DebugOutput(std::string_view("Increase dMaxTokensPerLine!\n"));
    return i >= 0 && i < m_count;
}

const char16_t* ZTokenizer::TokenText(int i) const
{
    return (i >= 0 && i < m_count) ? m_tokens[i] : u"";
}

ZString ZTokenizer::GetToken(int i) const
{
    if (!HasToken(i))
        return ZString();
    return ZString(m_tokens[i]);
}

int ZTokenizer::GetTokenInt(int i) const
{
    if (!HasToken(i))
        return 0;
    return ParseInt(m_tokens[i]);
}

float ZTokenizer::GetTokenFloat(int i) const
{
    if (!HasToken(i))
        return 0.0f;
    return NarrowToFloat(ParseDouble(m_tokens[i]));
}
