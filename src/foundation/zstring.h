#pragma once
// ZString: the one text type of the system. UTF-16 code units in a heap buffer
// sized exactly for the text; deep copies, no sharing, ASCII-only case rules.
#include <cstddef>
#include <string>
#include <string_view>

class ZString
{
public:
    ZString();
    ZString(const ZString& other);
    ZString(ZString&& other) noexcept;
    ZString(const char16_t* text);
    // 8-bit text: code page 0 widens byte by byte, any other decodes (bad bytes give U+FFFD).
    ZString(const char* text, int codePage = 0);
    explicit ZString(int value, int minDigits, int radix);
    explicit ZString(float value);
    ZString(const char16_t* text, int first, int last);
    ~ZString();

    ZString& operator=(const char16_t* text);
    ZString& operator=(const char* text);
    ZString& operator=(const ZString& other);
    ZString& operator=(ZString&& other) noexcept;
    void AssignNarrow(const char* text, int codePage);
    void Redecode(int codePage);
    bool AllocateBuffer(int n);

    bool isEmpty() const;
    int GetLength() const;
    char16_t GetAt(int i) const;
    bool isEqual(const ZString& other) const;
    bool isEqualNoCase(const ZString& other) const;
    bool isGreater(const ZString& other) const;
    bool ContainsChar(char16_t c) const;
    bool Contains(const ZString& other) const;
    bool StartsWith(const char16_t* text) const;
    int ToInt() const;
    float ToFloat() const;
    ZString GetFileName() const;
    ZString GetDirectory() const;
    ZString GetExtension() const;
    ZString operator+(const ZString& other) const;
    ZString operator+(const char16_t* text) const;

    void Append(const char16_t* text);
    void Append(const ZString& other);
    void AppendChar(char16_t c);
    void SetAt(int i, char16_t c);
    void Truncate(int n);
    void MakeLower();
    void MakeUpper();
    void RemoveFirst(const ZString& s);
    void RemoveChar(char16_t c);
    void RemoveControlChars();
    void StripTags();
    void CutAfter(const ZString& s);
    void LeftOf(const ZString& s);
    void FromFirst(const ZString& s);
    void RightOf(const ZString& s);
    void ReplaceFirst(const ZString& find, const ZString& repl);
    void ReplaceAll(const ZString& find, const ZString& repl);
    void EraseAll(const ZString& s);
    void ReplaceNewlines(const ZString& repl);

    static void SafeConcat(char16_t* dest, const char16_t* src);
    static void SafeIntToText(int value, char16_t* dest, int radix);
    static const char16_t* SafeFind(const char16_t* text, const char16_t* find);

    // Access for the platform edge and for callers that fill an allocated buffer.
    const char16_t* GetBuffer() const;          // never null; "" when empty
    operator const char16_t*() const { return GetBuffer(); }
    char16_t* GetWritableBuffer() { return m_text; }  // null when empty
    std::u16string_view View() const;
    std::string ToUtf8() const;
    static ZString FromUtf8(std::string_view utf8);

    bool operator==(const ZString& other) const { return isEqual(other); }

private:
    void Adopt(char16_t* buffer);
    bool SetFrom(const char16_t* text, std::size_t length);
    int Find(const ZString& s) const;

    char16_t* m_text = nullptr;
};
