/*
 * Gives window tests a live dialog and a log of the messages it receives. DialogFixture starts the
 * window system, then builds kDialog with a procedure that stores each message and answers 0.
 * Tests reach a control through Item(), deliver queued messages with Pump() and look up
 * notifications with Count().
 */
#pragma once
// A dialog with one control of each kind under the offscreen window system,
// recording what its procedure is told.
#include "platform/win/control_messages.h"
#include "platform/win/dialogs.h"
#include "platform/win/window_system.h"

#include <QCoreApplication>

#include <cstdlib>
#include <vector>

namespace widget_test {

constexpr int kEdit = 100, kCombo = 101, kList = 102, kCheck = 103, kSlider = 104, kLabel = 105, kButton = 106,
              kMultiline = 107;

inline const zplat::ControlTemplate kControls[] = {
    {zplat::ControlKind::Edit, kEdit, u"", 10, 10, 100, 20},
    {zplat::ControlKind::ComboBox, kCombo, u"", 10, 40, 120, 22},
    {zplat::ControlKind::ListBox, kList, u"", 10, 70, 120, 60},
    {zplat::ControlKind::CheckBox, kCheck, u"Check", 140, 10, 80, 20},
    {zplat::ControlKind::TrackBar, kSlider, u"", 140, 40, 150, 24},
    {zplat::ControlKind::Label, kLabel, u"label", 140, 70, 80, 20},
    {zplat::ControlKind::DefPushButton, kButton, u"OK", 140, 100, 60, 24},
    {zplat::ControlKind::Edit, kMultiline, u"", 10, 140, 200, 40, zplat::kControlMultiline},
};

inline const zplat::DialogTemplate kDialog{500, u"Test", 300, 200, kControls};

inline void StartOffscreen()
{
    // Must come before the window system starts, because Qt reads this variable when its
    // application object is created.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    zplat::InitWindowSystem();
}

// Dispatches what the window system has queued.
inline void Pump()
{
    // Qt's events go first, since handling them can queue window messages; the loop then also
    // takes those that are posted while it dispatches.
    QCoreApplication::processEvents();
    zplat::WindowMessage m;
    while (zplat::PeekMessage(m, true))
        zplat::DispatchMessage(m);
}

struct DialogFixture {
    std::vector<zplat::WindowMessage> messages;
    zplat::WindowHandle dialog = 0;

    DialogFixture()
    {
        StartOffscreen();
        // The procedure captures this, so a fixture must stay where it was built.
        dialog = zplat::CreateDialogFromTemplate(kDialog, 0, [this](const zplat::WindowMessage& m) {
            messages.push_back(m);
            return zplat::LResult(0);
        });
    }
    ~DialogFixture() { zplat::DestroyWindow(dialog); }

    // Win32 packs a notification's control id into the low word of wParam and its code into the
    // high word.
    int Count(unsigned message, int id, int code) const
    {
        int n = 0;
        for (const auto& m : messages)
            if (m.message == message && zplat::LowWordW(m.wParam) == id && zplat::HighWordW(m.wParam) == code)
                ++n;
        return n;
    }
    zplat::WindowHandle Item(int id) const { return zplat::GetDlgItem(dialog, id); }
};

}  // namespace widget_test
