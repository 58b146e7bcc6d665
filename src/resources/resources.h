#pragma once
// The program's resources: menus, the accelerator table and the dialog
// templates, looked up by resource id.
#include "platform/win/accelerators.h"
#include "platform/win/dialogs.h"
#include "platform/win/menus.h"

// Menu, accelerator and dialog resource ids.
constexpr int IDR_EDITOR_MENU = 141;
constexpr int IDR_PLAYER_MENU = 166;
constexpr int IDR_ACCELERATORS = 162;
constexpr int IDD_TOOL_WINDOW = 147;

// Null when there is no resource of that id.
const zplat::MenuTemplate* FindMenuResource(int id);
const zplat::AcceleratorTable* FindAcceleratorResource(int id);
const zplat::DialogTemplate* FindDialogResource(int id);
