#include "foundation/zstring.h"

#include "foundation/number_text.h"
#include "platform/sys/codepage.h"
#include "platform/sys/utf.h"

#include <cstring>
#include <new>

namespace {

std::size_t Length(const char16_t* text)
{
    if (!text)
        return 0;
    std::size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

char16_t* NewBuffer(std::size_t units)
{
    return new (std::nothrow) char16_t[units + 1];
}

char16_t LowerAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

char16_t UpperAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool IsSeparator(char16_t c)
{
    return c == u'/' || c == u':' || c == u'\\';
}

}  // namespace

// --- construction and assignment ------------------------------------------------

ZString::ZString() = default;

ZString::ZString(const ZString& other)
{
    SetFrom(other.m_text, Length(other.m_text));
}

ZString::ZString(ZString&& other) noexcept : m_text(other.m_text)
{
    other.m_text = nullptr;
}

ZString::ZString(const char16_t* text)
{
    SetFrom(text, Length(text));
}

ZString::ZString(const char* text, int codePage)
{
    AssignNarrow(text, codePage);
}

ZString::ZString(int value, int minDigits, int radix)
{
    char16_t digits[40];
    SafeIntToText(value, digits, radix);
    std::u16string text;
    if (minDigits == 2 && value < radix)
        text = u"0";
    else if (minDigits == 3 && value < radix)
        text = u"00";
    else if (minDigits == 3 && value < radix * radix)
        text = u"0";
    text += digits;
    SetFrom(text.data(), text.size());
}

ZString::ZString(float value)
{
    *this = FormatFloatG(static_cast<double>(value)).c_str();
}

ZString::ZString(const char16_t* text, int first, int last)
{
    int length = static_cast<int>(Length(text));
    if (first < 0 || last < 0 || first >= length || last >= length || last < first)
        return;
    SetFrom(text + first, static_cast<std::size_t>(last - first + 1));
}

ZString::~ZString()
{
    delete[] m_text;
}

ZString& ZString::operator=(const char16_t* text)
{
    if (text && text == m_text)
        return *this;
    if (!SetFrom(text, Length(text)))
        Adopt(nullptr);
    return *this;
}

ZString& ZString::operator=(const char* text)
{
    Adopt(nullptr);
    AssignNarrow(text, 0);
    return *this;
}

ZString& ZString::operator=(const ZString& other)
{
    if (this == &other || (m_text && m_text == other.m_text))
        return *this;
    if (!SetFrom(other.m_text, Length(other.m_text)))
        Adopt(nullptr);
    return *this;
}

ZString& ZString::operator=(ZString&& other) noexcept
{
    if (this != &other) {
        delete[] m_text;
        m_text = other.m_text;
        other.m_text = nullptr;
    }
    return *this;
}

void ZString::AssignNarrow(const char* text, int codePage)
{
    if (!text || !*text)
        return;
    std::size_t length = std::strlen(text);
    if (codePage == 0) {
        char16_t* buffer = NewBuffer(length);
        if (!buffer)
            return;
        for (std::size_t i = 0; i < length; ++i)
            buffer[i] = static_cast<unsigned char>(text[i]);
        buffer[length] = 0;
        Adopt(buffer);
        return;
    }
    std::u16string decoded = zplat::DecodeCodePage(text, length, codePage);
    SetFrom(decoded.data(), decoded.size());
}

void ZString::Redecode(int codePage)
{
    if (codePage == 0 || isEmpty())
        return;
    std::string bytes;
    for (const char16_t* p = m_text; *p; ++p)
        bytes.push_back(static_cast<char>(*p & 0xFF));
    // A character whose low byte is 0 would end the 8-bit text early, as it would in C.
    std::size_t end = bytes.find('\0');
    if (end != std::string::npos)
        bytes.resize(end);
    std::u16string decoded = zplat::DecodeCodePage(bytes.data(), bytes.size(), codePage);
    SetFrom(decoded.data(), decoded.size());
}

bool ZString::AllocateBuffer(int n)
{
    Adopt(nullptr);
    if (n < 0)
        return false;
    char16_t* buffer = NewBuffer(static_cast<std::size_t>(n));
    if (!buffer)
        return false;
    std::memset(buffer, 0, (static_cast<std::size_t>(n) + 1) * sizeof(char16_t));
    m_text = buffer;
    return true;
}

// --- queries ----------------------------------------------------------------------

bool ZString::isEmpty() const
{
    return !m_text || !m_text[0];
}

int ZString::GetLength() const
{
    return static_cast<int>(Length(m_text));
}

char16_t ZString::GetAt(int i) const
{
    if (i < 0 || i >= GetLength())
        return u'?';
    return m_text[i];
}

bool ZString::isEqual(const ZString& other) const
{
    return View() == other.View();
}

bool ZString::isEqualNoCase(const ZString& other) const
{
    std::u16string_view a = View(), b = other.View();
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool ZString::isGreater(const ZString& other) const
{
    if (isEmpty() || other.isEmpty())
        return false;
    return View().compare(other.View()) > 0;
}

bool ZString::ContainsChar(char16_t c) const
{
    return !isEmpty() && View().find(c) != std::u16string_view::npos;
}

bool ZString::Contains(const ZString& other) const
{
    return Find(other) >= 0;
}

bool ZString::StartsWith(const char16_t* text) const
{
    if (isEmpty() || !text || !*text)
        return false;
    return View().starts_with(std::u16string_view(text));
}

int ZString::ToInt() const
{
    return ParseInt(GetBuffer());
}

float ZString::ToFloat() const
{
    return static_cast<float>(ParseDouble(GetBuffer()));
}

ZString ZString::GetFileName() const
{
    std::u16string_view v = View();
    for (std::size_t i = v.size(); i-- > 0;)
        if (IsSeparator(v[i]))
            return ZString(std::u16string(v.substr(i + 1)).c_str());
    return *this;
}

ZString ZString::GetDirectory() const
{
    std::u16string_view v = View();
    for (std::size_t i = v.size(); i-- > 0;)
        if (IsSeparator(v[i]))
            return ZString(std::u16string(v.substr(0, i)).c_str());
    return *this;
}

ZString ZString::GetExtension() const
{
    std::u16string_view v = View();
    if (v.size() <= 2)
        return ZString();
    std::size_t end = v.find(u'?');
    if (end == std::u16string_view::npos)
        end = v.size() - 1;
    std::size_t dot = std::u16string_view::npos;
    for (std::size_t i = end + 1; i-- > 0;) {
        if (v[i] == u'.') {
            dot = i;
            break;
        }
    }
    if (dot == std::u16string_view::npos)
        return ZString();
    std::u16string ext(v.substr(dot + 1));
    std::size_t q = ext.find(u'?');
    if (q != std::u16string::npos)
        ext.resize(q);
    for (char16_t& c : ext)
        c = UpperAscii(c);
    return ZString(ext.c_str());
}

ZString ZString::operator+(const ZString& other) const
{
    ZString result(*this);
    result.Append(other);
    return result;
}

ZString ZString::operator+(const char16_t* text) const
{
    ZString result(*this);
    result.Append(text);
    return result;
}

// --- changes in place ---------------------------------------------------------------

void ZString::Append(const char16_t* text)
{
    std::size_t add = Length(text);
    if (add == 0)
        return;
    std::size_t have = Length(m_text);
    char16_t* buffer = NewBuffer(have + add);
    if (!buffer)
        return;
    if (have)
        std::memcpy(buffer, m_text, have * sizeof(char16_t));
    std::memcpy(buffer + have, text, add * sizeof(char16_t));
    buffer[have + add] = 0;
    Adopt(buffer);
}

void ZString::Append(const ZString& other)
{
    if (other.isEmpty())
        return;
    ZString copy(other);  // appending a string to itself
    Append(copy.m_text);
}

void ZString::AppendChar(char16_t c)
{
    if (c == 0)
        return;
    char16_t text[2] = {c, 0};
    Append(text);
}

void ZString::SetAt(int i, char16_t c)
{
    if (i >= 0 && i < GetLength())
        m_text[i] = c;
}

void ZString::Truncate(int n)
{
    if (n >= 0 && n < GetLength())
        m_text[n] = 0;
}

void ZString::MakeLower()
{
    for (char16_t* p = m_text; p && *p; ++p)
        *p = LowerAscii(*p);
}

void ZString::MakeUpper()
{
    for (char16_t* p = m_text; p && *p; ++p)
        *p = UpperAscii(*p);
}

void ZString::RemoveFirst(const ZString& s)
{
    int at = Find(s);
    if (at < 0)
        return;
    std::u16string text(View());
    text.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(s.GetLength()));
    SetFrom(text.data(), text.size());
}

void ZString::RemoveChar(char16_t c)
{
    if (!m_text)
        return;
    char16_t* out = m_text;
    for (const char16_t* in = m_text; *in; ++in)
        if (*in != c)
            *out++ = *in;
    *out = 0;
}

void ZString::RemoveControlChars()
{
    if (!m_text)
        return;
    char16_t* out = m_text;
    for (const char16_t* in = m_text; *in; ++in)
        if (*in >= 32)
            *out++ = *in;
    *out = 0;
}

void ZString::StripTags()
{
    if (!m_text)
        return;
    bool copy = true;
    char16_t* out = m_text;
    for (const char16_t* in = m_text; *in; ++in) {
        if (*in == u'<')
            copy = false;
        else if (*in == u'>')
            copy = true;
        else if (copy)
            *out++ = *in;
    }
    *out = 0;
}

void ZString::CutAfter(const ZString& s)
{
    int at = Find(s);
    if (at < 0)
        return;
    m_text[at + s.GetLength()] = 0;
}

void ZString::LeftOf(const ZString& s)
{
    if (Find(s) < 0)
        return;
    CutAfter(s);
    RemoveFirst(s);
}

void ZString::FromFirst(const ZString& s)
{
    int at = Find(s);
    if (at < 0)
        return;
    std::u16string text(View().substr(static_cast<std::size_t>(at)));
    SetFrom(text.data(), text.size());
}

void ZString::RightOf(const ZString& s)
{
    if (Find(s) < 0)
        return;
    FromFirst(s);
    RemoveFirst(s);
}

void ZString::ReplaceFirst(const ZString& find, const ZString& repl)
{
    if (find.isEqual(repl))
        return;
    int at = Find(find);
    if (at < 0)
        return;
    std::u16string text(View());
    text.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(find.GetLength()), repl.View());
    SetFrom(text.data(), text.size());
}

void ZString::ReplaceAll(const ZString& find, const ZString& repl)
{
    if (find.isEqual(repl))
        return;
    if (!repl.isEmpty() && repl.Contains(find))
        return;
    while (!isEmpty() && !find.isEmpty() && Contains(find)) {
        const char16_t* before = m_text;
        ReplaceFirst(find, repl);
        if (m_text == before)
            return;  // the replacement could not allocate: stop instead of looping
    }
}

void ZString::EraseAll(const ZString& s)
{
    ReplaceAll(s, ZString());
}

void ZString::ReplaceNewlines(const ZString& repl)
{
    ReplaceAll(ZString(u"\r\n"), repl);
    ReplaceAll(ZString(u"\n"), repl);
    ReplaceAll(ZString(u"\r"), repl);
}

// --- raw buffer helpers ------------------------------------------------------------------

void ZString::SafeConcat(char16_t* dest, const char16_t* src)
{
    if (!dest || !src)
        return;
    std::size_t have = Length(dest);
    std::size_t add = Length(src);
    std::memmove(dest + have, src, add * sizeof(char16_t));
    dest[have + add] = 0;
}

void ZString::SafeIntToText(int value, char16_t* dest, int radix)
{
    if (!dest)
        return;
    // Like the C runtime: signed in radix 10, the unsigned 32-bit pattern in any other radix.
    std::string digits = (radix == 10 || radix < 2 || radix > 36)
                             ? FormatInt(value, 10)
                             : FormatInt(static_cast<long long>(static_cast<unsigned int>(value)), radix);
    std::size_t i = 0;
    for (; i < digits.size(); ++i)
        dest[i] = static_cast<unsigned char>(digits[i]);
    dest[i] = 0;
}

const char16_t* ZString::SafeFind(const char16_t* text, const char16_t* find)
{
    if (!text || !find)
        return nullptr;
    std::u16string_view v(text);
    std::size_t at = v.find(std::u16string_view(find));
    return at == std::u16string_view::npos ? nullptr : text + at;
}

// --- access ------------------------------------------------------------------------------

const char16_t* ZString::GetBuffer() const
{
    return m_text ? m_text : u"";
}

std::u16string_view ZString::View() const
{
    return m_text ? std::u16string_view(m_text) : std::u16string_view();
}

std::string ZString::ToUtf8() const
{
    return zplat::Utf16ToUtf8(View());
}

ZString ZString::FromUtf8(std::string_view utf8)
{
    std::u16string text = zplat::Utf8ToUtf16(utf8);
    // A NUL ends the text, as it would in the C string it came from.
    std::size_t end = text.find(u'\0');
    if (end != std::u16string::npos)
        text.resize(end);
    ZString result;
    result.SetFrom(text.data(), text.size());
    return result;
}

// --- private ---------------------------------------------------------------------------------

void ZString::Adopt(char16_t* buffer)
{
    delete[] m_text;
    m_text = buffer;
}

bool ZString::SetFrom(const char16_t* text, std::size_t length)
{
    if (!text || length == 0) {
        Adopt(nullptr);
        return true;
    }
    char16_t* buffer = NewBuffer(length);
    if (!buffer)
        return false;  // appends and replacements leave the text as it was
    std::memcpy(buffer, text, length * sizeof(char16_t));
    buffer[length] = 0;
    Adopt(buffer);
    return true;
}

int ZString::Find(const ZString& s) const
{
    if (isEmpty() || s.isEmpty())
        return -1;
    std::size_t at = View().find(s.View());
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}
