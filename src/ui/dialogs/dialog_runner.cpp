#include "ui/dialogs/dialog_runner.h"

#include "app/application.h"
#include "foundation/control_helpers.h"
#include "locale/zlocale.h"
#include "resources/resources.h"
#include "sources/media_folders.h"

#include <memory>

using namespace zplat;

namespace dialogs {
namespace {

// Posted to a dialog after its initialisation so that the driver runs inside
// the dialog's own modal loop, with the dialog on screen.
constexpr unsigned kDriveMessage = WM_APP + 0x2D1;

DialogDriver& Driver()
{
    static DialogDriver driver;
    return driver;
}

const ZLocale& Locale()
{
    if (g_pLocale)
        return *g_pLocale;
    // Before start-up has made the table (tools, tests): the built-in English.
    static const std::unique_ptr<ZLocale> builtin = std::make_unique<ZLocale>();
    return *builtin;
}

}  // namespace

ZString LocaleText(int list, int index)
{
    return Locale().GetText(list, index);
}

ZString DialogCaption(int list)
{
    return ZString(u"ZanthMirova DX9 ") + LocaleText(list, 0);
}

void SetDialogTexts(WindowHandle dialog, int list, bool withProduct)
{
    SetWindowTextIfChanged(dialog, withProduct ? DialogCaption(list) : LocaleText(list, 0));
    SetDlgItemTextIfChanged(dialog, IDOK, LocaleText(0, 0));
    SetDlgItemTextIfChanged(dialog, IDCANCEL, LocaleText(0, 1));
}

void SetItemTexts(WindowHandle dialog, int list, std::initializer_list<std::pair<int, int>> idAndIndex)
{
    for (const auto& [id, index] : idAndIndex)
        SetDlgItemTextIfChanged(dialog, id, LocaleText(list, index));
}

std::intptr_t RunDialog(int resourceId, WindowHandle owner, WindowProc proc)
{
    const DialogTemplate* resource = FindDialogResource(resourceId);
    if (!resource || !proc)
        return -1;
    WindowProc wrapped = [proc = std::move(proc), resourceId](const WindowMessage& m) -> LResult {
        if (m.message == kDriveMessage) {
            // A copy: the driver may install another one for a dialog it opens.
            if (DialogDriver driver = Driver())
                driver(m.window, resourceId);
            return 1;
        }
        const LResult result = proc(m);
        if (m.message == WM_INITDIALOG && Driver())
            PostMessage(m.window, kDriveMessage, 0, 0);
        return result;
    };
    if (ZApplication* app = ZApplication::Instance())
        return app->ShowModalDialog(resourceId, std::move(wrapped));
    return DialogBoxFromTemplate(*resource, owner, std::move(wrapped));
}

ZString PromptForFile(int pathType)
{
    if (ZApplication* app = ZApplication::Instance())
        return app->PromptForFile(pathType);
    return g_pMediaFolders ? g_pMediaFolders->BrowseForFile(nullptr, pathType) : ZString();
}

void SetDialogDriverForTesting(DialogDriver driver)
{
    Driver() = std::move(driver);
}

}  // namespace dialogs
