#pragma once
// What every editor dialog shares: running it modally from its template
// through the application (so the skin input flag stays right), its caption
// and OK/Cancel texts from the locale lists, and the Media folders' file
// dialogs. Tests drive an open dialog through a driver called once the dialog
// is shown.
#include "foundation/zstring.h"
#include "platform/win/dialogs.h"

#include <cstdint>
#include <functional>

namespace dialogs {

// Text `index` of locale list `list` ("?" for a missing text).
ZString LocaleText(int list, int index);
// "ZanthMirova DX9", a blank and text 0 of the list.
ZString DialogCaption(int list);
// Sets the caption (withProduct false: text 0 alone) and the OK and Cancel
// texts from list 0.
void SetDialogTexts(zplat::WindowHandle dialog, int list, bool withProduct = true);
// Sets each item's text from the list: ids[i] gets text indices[i].
void SetItemTexts(zplat::WindowHandle dialog, int list, std::initializer_list<std::pair<int, int>> idAndIndex);

// Runs the dialog of the resource id modally; its result, or -1 when it could
// not be made. Through ZApplication::ShowModalDialog when an application
// exists (it chooses the owner), else owned by the given window.
std::intptr_t RunDialog(int resourceId, zplat::WindowHandle owner, zplat::WindowProc proc);

// The file dialog of a media folder kind; the chosen path or empty. Through
// ZApplication::PromptForFile (skin input off meanwhile) when an application
// exists.
ZString PromptForFile(int pathType);

// Called with each dialog (and its resource id) once it is initialised and
// shown; the driver presses its buttons. Empty: none.
using DialogDriver = std::function<void(zplat::WindowHandle dialog, int resourceId)>;
void SetDialogDriverForTesting(DialogDriver driver);

}  // namespace dialogs
