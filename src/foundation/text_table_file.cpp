/*
 * Reads and writes tables of text, one line at a time. On reading, ReadLine gathers characters
 * through ReadUnit into a fixed buffer and passes it to the tokenizer, and the Get methods then
 * look at that current line alone. On writing, the Write methods collect tokens in a pending line,
 * which EndLine turns into bytes and sends to the file, so tokens without an EndLine are lost. An
 * object works in one direction, fixed at construction. ReadTextFile stands apart and loads a
 * whole file without splitting it.
 */
#include "foundation/text_table_file.h"

#include "foundation/number_text.h"

#include "platform/sys/file.h"

#include <string>

namespace {

ZString ConvertLineBreaks(const ZString& text)
{
    ZString out(text);
    // The search text is two characters, a backslash and an n, which is how EncodeToken leaves a
    // line break in the file.
    out.ReplaceAll(ZString(u"\\n"), ZString(u"\r\n"));
    out.ReplaceAll(ZString(u"<NEW LINE>"), ZString(u"\r\n"));
    return out;
}

// Only a leading quote counts, because the tokenizer takes a quote further inside an unquoted
// token as an ordinary character. EncodeToken has already dealt with the empty text, so position 0
// exists.
bool NeedsQuotes(const ZString& text)
{
    return text.ContainsChar(u' ') || text.ContainsChar(u'\t') || text.GetAt(0) == u'"';
}

}  // namespace

ZTextTableFile::ZTextTableFile(const ZString& path, bool write)
    : m_path(path), m_write(write)
{
    m_line[0] = 0;
    m_tokenizer = std::make_unique<ZTokenizer>();
    m_file = std::make_unique<ZFile>(path, write);
    // Set before the file is checked, so IsOk is true even when opening failed; IsOpen is the test
    // for that.
    m_ok = true;
    if (!m_file->IsOk())
        return;
    if (write) {
        const unsigned char bom[2] = {0xFF, 0xFE};
        m_file->Write(bom, 2);
        m_utf16 = true;
        return;
    }
    unsigned char head[2] = {0, 0};
    if (m_file->Read(head, 2) && head[0] == 0xFF && head[1] == 0xFE) {
        m_utf16 = true;
    } else {
        // The two bytes were ordinary text, so reading starts over; otherwise the first line would
        // lack its first two characters.
        m_file->Seek(0);
    }
}

// The result of Close is dropped here, so a caller that must know whether a save succeeded calls
// Close itself first.
ZTextTableFile::~ZTextTableFile()
{
    Close();
}

bool ZTextTableFile::IsOpen() const
{
    return m_file && m_file->IsOk() && !m_closed;
}

void ZTextTableFile::SetDurable(bool durable)
{
    if (m_file)
        m_file->SetDurable(durable);
}

// A repeated call leaves the file alone and answers from the recorded error when writing, or true
// when reading.
bool ZTextTableFile::Close()
{
    if (m_closed)
        return !m_write || GetError() == zplat::FileError::None;
    m_closed = true;
    m_pending.clear();
    return m_file->Close();
}

zplat::FileError ZTextTableFile::GetError() const
{
    return m_file->GetError();
}

bool ZTextTableFile::ReadUnit(char16_t& unit)
{
    if (m_hasPushback) {
        m_hasPushback = false;
        unit = m_pushback;
        return true;
    }
    if (m_utf16) {
        unsigned char b[2];
        if (!m_file->Read(b, 2))
            return false;
        // Low byte first: the bytes 3D 04 give 0x043D.
        unit = static_cast<char16_t>(b[0] | (b[1] << 8));
        return true;
    }
    unsigned char b;
    if (!m_file->Read(&b, 1))
        return false;
    // The byte is unsigned, so E9 becomes U+00E9 and is not sign-extended.
    unit = b;
    return true;
}

bool ZTextTableFile::ReadLine()
{
    m_lineLength = 0;
    m_line[0] = 0;
    // The tokenizer is emptied on failure too, so the getters don't return tokens of the previous
    // line.
    if (m_write || !IsOpen()) {
        m_tokenizer->Tokenize(u"");
        return false;
    }
    char16_t c = 0;
    for (;;) {
        if (!ReadUnit(c)) {
            // The end of the file before a line end: that text is never returned.
            m_lineLength = 0;
            m_line[0] = 0;
            m_tokenizer->Tokenize(u"");
            return false;
        }
        if (c == u'\n')
            break;
        // A CR ends the line at once; one more unit is read to swallow the LF of a pair. Any other
        // unit belongs to the next line and is kept for the next ReadUnit. With a, CR, b the line
        // is "a" and b is pushed back.
        if (c == u'\r') {
            char16_t next = 0;
            if (ReadUnit(next) && next != u'\n') {
                m_pushback = next;
                m_hasPushback = true;
            }
            break;
        }
        // Characters past the limit are read but dropped, so the next line still starts in the
        // right place. Zero units are skipped because the buffer is used as zero-terminated text.
        // The limit lies below the tokenizer's own, so its check for over-long lines isn't reached
        // from here.
        if (m_lineLength < kMaxLineChars && c != 0)
            m_line[m_lineLength++] = c;
    }
    m_line[m_lineLength] = 0;
    m_tokenizer->Tokenize(m_line);
    return true;
}

ZString ZTextTableFile::GetString(int i, bool convert) const
{
    ZString s = m_tokenizer->GetToken(i);
    return convert ? ConvertLineBreaks(s) : s;
}

int ZTextTableFile::GetInt(int i) const
{
    return m_tokenizer->GetTokenInt(i);
}

float ZTextTableFile::GetFloat(int i) const
{
    return m_tokenizer->GetTokenFloat(i);
}

// Matches what WriteBool puts out: "y", "Yes", "1" and a missing token are all false.
bool ZTextTableFile::GetBool(int i) const
{
    ZString s = m_tokenizer->GetToken(i);
    return s.GetLength() == 1 && s.GetAt(0) == u'Y';
}

// The line as read, with quotes and TABs still in it but no line end; empty after a failed
// ReadLine.
ZString ZTextTableFile::GetLine(bool convert) const
{
    ZString s(m_line);
    return convert ? ConvertLineBreaks(s) : s;
}

// Line breaks are escaped first, since a raw one would cut the line in two on reading. The text
// say "hi" holds a blank and becomes "say ""hi""".
ZString ZTextTableFile::EncodeToken(const ZString& text)
{
    if (text.isEmpty())
        return ZString(u"\"\"");
    ZString t(text);
    t.ReplaceNewlines(ZString(u"\\n"));
    if (!NeedsQuotes(t))
        return t;
    ZString out(u"\"");
    for (int i = 0; i < t.GetLength(); ++i) {
        char16_t c = t.GetAt(i);
        out.AppendChar(c);
        if (c == u'"')
            out.AppendChar(u'"');
    }
    out.AppendChar(u'"');
    return out;
}

// The separator goes in front of a token, and only when something is pending, so a line does not
// end in a stray TAB.
void ZTextTableFile::AppendToken(std::u16string_view token)
{
    if (!m_pending.empty())
        m_pending.push_back(u'\t');
    m_pending.append(token);
}

void ZTextTableFile::AppendAscii(const std::string& token)
{
    if (!m_pending.empty())
        m_pending.push_back(u'\t');
    for (char c : token)
        m_pending.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

void ZTextTableFile::WriteString(const ZString& text)
{
    if (!m_write || m_closed)
        return;
    // The two quotes keep an empty token in its column. The TAB in front does no harm at a line
    // start, because the tokenizer skips leading separators.
    if (text.isEmpty()) {
        m_pending.append(u"\t\"\"");  // also at the start of a line
        return;
    }
    // A lone TAB goes out raw and reads back as no token, so it adds spacing without taking up an
    // index.
    if (text.GetLength() == 1 && text.GetAt(0) == u'\t') {
        m_pending.push_back(u'\t');
        return;
    }
    // Most tokens (tags, codes, plain words) need neither escapes nor quotes.
    const std::u16string_view units = text.View();
    // The empty text has returned above, so front() is valid. This test has to catch whatever
    // NeedsQuotes catches, and line breaks as well, or a text would go out without its quotes or
    // escapes.
    bool plain = units.front() != u'"';
    for (char16_t c : units)
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            plain = false;
    if (plain)
        AppendToken(units);
    else
        AppendToken(EncodeToken(text).View());
}

void ZTextTableFile::WriteInt(int value)
{
    if (!m_write || m_closed)
        return;
    AppendAscii(FormatInt(value));
}

void ZTextTableFile::WriteFloat(float value)
{
    if (!m_write || m_closed)
        return;
    AppendAscii(FormatFloatG(static_cast<double>(value)));
}

void ZTextTableFile::WriteBool(bool value)
{
    if (!m_write || m_closed)
        return;
    AppendToken(value ? u"Y" : u"N");
}

// Three separate tokens, which use up three of the ten that the tokenizer reads from a line.
void ZTextTableFile::WriteVector(float x, float y, float z)
{
    WriteFloat(x);
    WriteFloat(y);
    WriteFloat(z);
}

// A text given here replaces the pending tokens and is written as it stands, without quotes or
// escapes. Without one, the pending line is ended, or a blank line is written if nothing is
// pending.
void ZTextTableFile::EndLine(const ZString& text)
{
    if (!m_write || m_closed)
        return;
    if (!text.isEmpty())
        m_pending.assign(text.View());
    m_pending.append(u"\r\n");
    m_lineBytes.resize(m_pending.size() * 2);
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        m_lineBytes[2 * i] = static_cast<char>(m_pending[i] & 0xFF);
        m_lineBytes[2 * i + 1] = static_cast<char>(m_pending[i] >> 8);
    }
    m_file->Write(m_lineBytes.data(), static_cast<int>(m_lineBytes.size()));
    m_pending.clear();
}

// The tag joins whatever is already pending, so the previous line must have been ended first. The
// same holds for the other WriteTag methods.
void ZTextTableFile::WriteTagString(const ZString& tag, const ZString& value)
{
    WriteString(tag);
    WriteString(value);
    EndLine();
}

void ZTextTableFile::WriteTagInt(const ZString& tag, int value)
{
    WriteString(tag);
    WriteInt(value);
    EndLine();
}

void ZTextTableFile::WriteTagFloat(const ZString& tag, float value)
{
    WriteString(tag);
    WriteFloat(value);
    EndLine();
}

void ZTextTableFile::WriteTagBool(const ZString& tag, bool value)
{
    WriteString(tag);
    WriteBool(value);
    EndLine();
}

// A pushed-back unit has left the file but has not been delivered, so its size is taken off. In an
// 8-bit file holding a, CR, b, the file stands at 3 after the first line and the result is 2,
// where b begins.
std::int64_t ZTextTableFile::Tell() const
{
    std::int64_t pos = m_file->Tell();
    if (m_hasPushback)
        pos -= m_utf16 ? 2 : 1;
    return pos;
}

void ZTextTableFile::Seek(std::int64_t position)
{
    // The unit read ahead belongs to the old position. The current line and its tokens stay until
    // the next ReadLine.
    m_hasPushback = false;
    m_file->Seek(position);
}

ZString ReadTextFile(const ZString& path)
{
    std::string bytes;
    if (path.isEmpty() || !zplat::ReadWholeFile(path.ToUtf8(), bytes) || bytes.empty())
        return ZString();
    std::u16string text;
    if (bytes.size() > 1 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        text.reserve((bytes.size() - 2) / 2);
        // An odd last byte is dropped: FF FE 41 00 42 gives just "A".
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    } else {
        text.reserve(bytes.size());
        for (char b : bytes)
            text.push_back(static_cast<unsigned char>(b));
    }
    return ZString(text.c_str());
}
