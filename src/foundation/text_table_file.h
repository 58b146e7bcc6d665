#pragma once
// ZTextTableFile: the line-and-token text format under every text file of the
// system (shows, presets, undo snapshots, settings, locales, the cache index; EPS
// drawings are read through it as 8-bit text).
//
// Written files are FF FE, then UTF-16LE, lines ended by CR LF, tokens separated by
// TAB. Reading accepts UTF-16LE (FF FE) and 8-bit files (each byte one character),
// and LF, CR LF or a lone CR as line ends.
//
// A written file replaces the old one only when it is complete: the writers go to a
// temporary file, and Close (or the destructor) puts it in place. Close tells
// whether the save succeeded; GetError tells why not.
#include "foundation/tokenizer.h"
#include "foundation/zfile.h"
#include "foundation/zstring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ZTextTableFile
{
public:
    static constexpr int kMaxLineChars = 9999;

    // write: a new file begins with FF FE. read: an existing file is opened and
    // its byte order mark decides between UTF-16LE and 8-bit.
    ZTextTableFile(const ZString& path, bool write);
    ~ZTextTableFile();  // closes (a pending line that was not ended is not written)
    ZTextTableFile(const ZTextTableFile&) = delete;
    ZTextTableFile& operator=(const ZTextTableFile&) = delete;

    bool IsOk() const { return m_ok; }
    // True when the file was opened (a missing file reads as an empty one).
    bool IsOpen() const;
    bool IsUtf16() const { return m_utf16; }

    // Ends the file. For a written file: true only when it was created, every line
    // was written and it replaced the old file; otherwise the old file is untouched.
    bool Close();
    zplat::FileError GetError() const;
    // A written scratch file replaces its target whole but is not forced to the disk.
    void SetDurable(bool durable);

    bool ReadLine();
    ZString GetString(int i, bool convert = false) const;
    int GetInt(int i) const;
    float GetFloat(int i) const;
    bool GetBool(int i) const;
    ZString GetLine(bool convert = false) const;
    int GetTokenCount() const { return m_tokenizer->GetTokenCount(); }

    void WriteString(const ZString& text);
    void WriteInt(int value);
    void WriteFloat(float value);
    void WriteBool(bool value);
    void WriteVector(float x, float y, float z);
    void EndLine(const ZString& text = ZString());
    void WriteTagString(const ZString& tag, const ZString& value);
    void WriteTagInt(const ZString& tag, int value);
    void WriteTagFloat(const ZString& tag, float value);
    void WriteTagBool(const ZString& tag, bool value);

    std::int64_t Tell() const;
    void Seek(std::int64_t position);

    // The text form of one token as the writers put it (quotes, escapes), without
    // the separating TAB: "" for empty, line breaks as backslash-n, quoted when it
    // holds a blank or a TAB or begins with a quote, inner quotes doubled.
    static ZString EncodeToken(const ZString& text);

private:
    bool ReadUnit(char16_t& unit);
    void AppendToken(std::u16string_view token);
    void AppendAscii(const std::string& token);

    ZString m_path;
    bool m_ok = false;
    char16_t m_line[kMaxLineChars + 1];
    int m_lineLength = 0;
    std::unique_ptr<ZFile> m_file;
    std::unique_ptr<ZTokenizer> m_tokenizer;
    // The line being written, and its bytes: kept between lines so that a
    // large file (every undo snapshot) is not one allocation per token.
    std::u16string m_pending;
    std::string m_lineBytes;
    bool m_write = false;
    bool m_utf16 = false;
    bool m_hasPushback = false;  // one unit read ahead after a lone CR
    char16_t m_pushback = 0;
    bool m_closed = false;
};

// The whole file as one text: UTF-16LE after FF FE, otherwise each byte one
// character. Empty for an empty, missing or unreadable file.
ZString ReadTextFile(const ZString& path);
