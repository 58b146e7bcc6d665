/*
 * Hands out the installed editor dialogs, or a built-in set that cancels while none is installed.
 */
#include "app/editor_dialogs.h"

namespace {
ZEditorDialogs g_defaultEditorDialogs;
ZEditorDialogs* g_editorDialogs = nullptr;
}  // namespace

ZEditorDialogs& EditorDialogs()
{
    return g_editorDialogs ? *g_editorDialogs : g_defaultEditorDialogs;
}

void SetEditorDialogs(ZEditorDialogs* dialogs)
{
    g_editorDialogs = dialogs;
}
