// Editor dialogs opened through their hooks under the offscreen platform and
// driven from inside their modal loop.
#pragma once

#include "app/settings.h"
#include "foundation/browse_file.h"
#include "foundation/control_helpers.h"
#include "platform/win/controls.h"
#include "platform/win/dialogs.h"
#include "resources/resources.h"
#include "sources/media_folders.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace dlgtest {

using zplat::WindowHandle;

// Installs the driver for the dialogs opened while it lives.
class Driver
{
public:
    explicit Driver(std::function<void(WindowHandle)> drive)
    {
        dialogs::SetDialogDriverForTesting([this, drive](WindowHandle d, int id) {
            ++opened;
            lastId = id;
            drive(d);
        });
    }
    ~Driver() { dialogs::SetDialogDriverForTesting({}); }
    int opened = 0;
    int lastId = 0;
};

// Settings of the test's own, in place of the application's.
class SettingsScope
{
public:
    SettingsScope()
    {
        uitest::StartWindows();
        m_previous = GetSettings();
        SetSettings(&settings);
    }
    ~SettingsScope() { SetSettings(m_previous); }
    ZSettings settings;

private:
    ZSettings* m_previous = nullptr;
};

// The Media folder tree below a scratch program folder of this test's own.
class MediaFoldersScope
{
public:
    MediaFoldersScope() : folder(uitest::TempFolder())
    {
        setenv("ZANTHMIROVA_HOME", folder.c_str(), 1);
        m_previous = g_pMediaFolders;
        m_folders = std::make_unique<ZMediaFolders>();
        g_pMediaFolders = m_folders.get();
    }
    ~MediaFoldersScope()
    {
        g_pMediaFolders = m_previous;
        unsetenv("ZANTHMIROVA_HOME");
    }
    const std::string folder;

private:
    ZMediaFolders* m_previous = nullptr;
    std::unique_ptr<ZMediaFolders> m_folders;
};

// A file dialog that answers with a fixed path (empty: cancelled) and notes the titles asked for.
class FakeFileDialog : public FileDialogHandler
{
public:
    explicit FakeFileDialog(ZString answer) : answer(std::move(answer)) { m_previous = SetFileDialogHandler(this); }
    ~FakeFileDialog() override { SetFileDialogHandler(m_previous); }
    bool Run(FileDialogRequest& request, ZString& chosen) override
    {
        ++runs;
        startFolder = request.startFolder;
        chosen = answer;
        return !answer.isEmpty();
    }
    bool ConfirmOverwrite(const ZString&) override { return true; }
    ZString answer;
    ZString startFolder;
    int runs = 0;

private:
    FileDialogHandler* m_previous = nullptr;
};

inline WindowHandle Item(WindowHandle d, int id) { return zplat::GetDlgItem(d, id); }
inline std::string Text(WindowHandle d, int id) { return GetDlgItemTextString(d, id, 0).ToUtf8(); }
inline std::string Caption(WindowHandle d) { return GetWindowTextString(d, 0).ToUtf8(); }
inline void Click(WindowHandle d, int id) { zplat::ButtonClick(Item(d, id)); }
// Typing replaces the field's text as the user would.
inline void Type(WindowHandle d, int id, const char* text)
{
    zplat::SetWindowText(Item(d, id), std::u16string(ZString::FromUtf8(text).View()));
}
inline void Choose(WindowHandle d, int id, int row) { zplat::ComboBoxUserSelect(Item(d, id), row); }
inline bool Checked(WindowHandle d, int id) { return GetDlgItemCheck(d, id); }

}  // namespace dlgtest
