#pragma once
// ZTokenizer: splits one line of a text table file into at most 10 tokens,
// in fixed buffers so reading a line allocates nothing.
#include "foundation/zstring.h"

constexpr int dMaxTokensPerLine = 10;

class ZTokenizer
{
public:
    static constexpr int kMaxLineChars = 10000;
    static constexpr int kMaxTokenChars = 1000;

    ZTokenizer();

    // Splits the line. Separators are blank, TAB, LF and CR. A token that begins
    // with a double quote runs to the next lone double quote; inside it, two double
    // quotes stand for one (this is how texts holding a quote are written).
    void Tokenize(const char16_t* line);
    void Tokenize(const ZString& line) { Tokenize(line.GetBuffer()); }

    int GetTokenCount() const { return m_count; }
    // "", 0 or 0.0 when i is negative or not below the token count; an index above 9
    // also writes "Increase dMaxTokensPerLine!\n" to the debugger output.
    ZString GetToken(int i) const;
    int GetTokenInt(int i) const;
    float GetTokenFloat(int i) const;
    // The token's characters (never null), for readers that avoid a copy.
    const char16_t* TokenText(int i) const;

private:
    bool HasToken(int i) const;

    char16_t m_line[kMaxLineChars + 1];
    int m_count = 0;
    char16_t m_tokens[dMaxTokensPerLine][kMaxTokenChars + 1];
};
