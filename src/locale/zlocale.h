#pragma once
// The one table of interface texts: 83 lists filled with built-in English and
// replaced, list by list, from a locale file the user picks.
#include "foundation/zstring.h"
#include "locale/zlocale_builtin_texts.h"
#include "locale/zlocale_list.h"

class ZTextTableFile;

class ZLocale
{
public:
    static constexpr int dListCount = dLocaleListCount;

    // Empty lists, then Load("") for the built-in English.
    ZLocale();

    // Built-in English, the file at path (if any), then the fixed edits.
    // True when the file was read; false for an empty path, a missing or
    // unreadable file and an invalid header (the table then holds English).
    bool Load(const ZString& path);

    // The list with that number; an empty list for a number outside 0..82.
    const ZLocaleList& GetList(int list) const;
    // Text index of a list; "?" for a hole or a number outside the table.
    ZString GetText(int list, int index) const;

    // Texts taken from the file by the last load, and built-in texts of its
    // sections that the file did not give.
    int GetTextsRead() const { return m_textsRead; }
    int GetTextsMissing() const { return m_textsMissing; }
    // The share of translated texts in percent: 0 when nothing was read,
    // 100 when nothing was missing, else read * 100 / (read + missing).
    int GetTranslatedPercent() const;

    // The section key of a list in a locale file; empty for list 66 and
    // numbers outside the table.
    static ZString GetSectionKey(int list);

private:
    bool ReadFile(const ZString& path);
    void ReadSection(ZTextTableFile& file, ZLocaleList& list);
    void FillBuiltinTexts();
    void ApplyFixedEdits();

    ZLocaleList m_lists[dListCount];
    int m_textsRead = 0;
    int m_textsMissing = 0;
};

// The process-wide table; created and deleted by the application.
extern ZLocale* g_pLocale;
