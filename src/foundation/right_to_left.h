#pragma once
// Right-to-left text preparation for the text layers, which build characters left
// to right: every run of Hebrew or Arabic characters is put into visual order and
// Arabic letters take their positional presentation forms.
#include "foundation/zstring.h"

// True for the Hebrew, Arabic and presentation-form ranges.
bool IsRightToLeftChar(char16_t c);

// In place: every maximal run of right-to-left characters is handed to ShapeArabicRun.
void PrepareRightToLeft(ZString& text);

// In place on the characters first..last (both inside the text): reversed, then
// shaped. Runs of fewer than two characters are left untouched.
void ShapeArabicRun(ZString& text, int first, int last);

// True when c (at least U+0100) is the medial or final form of a table letter.
bool IsJoinedArabicForm(char16_t c);
