#pragma once
// Small drawing helpers over the graphics device interface that the skin
// toolbars, the browser bar, the About box and the dialogs share. Each one
// does nothing for a null device context or window.
#include "foundation/zstring.h"
#include "platform/win/gdi.h"

#include <cstdint>

// A rectangle from (left, top) to (right, bottom), right and bottom edges
// excluded, filled with `fill` and outlined by a 1-pixel line of `outline`.
// The arguments come top, right, bottom, left.
void FillRectangle(zplat::DcHandle dc, int top, int right, int bottom, int left, zplat::ColorRef fill,
                   zplat::ColorRef outline);
void FillWindowRectangle(zplat::WindowHandle window, int top, int right, int bottom, int left, zplat::ColorRef fill,
                         zplat::ColorRef outline);

// The bitmap resource in its full size at (0, 0); nothing when it is missing.
// The instance names the module that holds it (there is one: any value).
void DrawBitmapResource(zplat::DcHandle dc, std::uintptr_t instance, int bitmapId);
void DrawWindowBitmapResource(zplat::WindowHandle window, std::uintptr_t instance, int bitmapId);

// Alignment of DrawLabelText: 0 centred, 1 right-aligned, any other left-aligned.
constexpr int kLabelCentre = 0;
constexpr int kLabelRight = 1;
constexpr int kLabelLeft = 2;

// The text in bold "Arial" of the given pixel height and colour, on a
// transparent background, inside the rectangle.
void DrawLabelText(zplat::DcHandle dc, const zplat::Rect& rect, const ZString& text, zplat::ColorRef colour, int height,
                   int alignment);
// The same on the window; nothing for an empty text.
void DrawWindowLabelText(zplat::WindowHandle window, const zplat::Rect& rect, const ZString& text,
                         zplat::ColorRef colour, int height, int alignment);
