// Menus 141 (editor) and 166 (player) with their resource texts; every text is
// replaced from the interface texts when the menu is shown.
#include "resources/resources.h"

using zplat::kMenuPopup;
using zplat::kMenuSeparator;
using zplat::MenuTemplateItem;

namespace {

// Both menus hold this run of entries, so a change here reaches both. The last entry has no
// trailing comma; the place of use supplies it. The ids do not run in step with the labels: 1 and
// 2 are 40263 and 40264, 3 to 9 are 40255 to 40261, and 10 is 40265. Code that turns a command
// into a position in the recent list must follow this order: 40255 is the third entry, not the
// first.
#define ZM_OPEN_RECENT                                                                                      \
    {1, kMenuPopup, u"Open Recent"}, {2, 40263, u"1"}, {2, 40264, u"2"}, {2, 40255, u"3"}, {2, 40256, u"4"}, \
        {2, 40257, u"5"}, {2, 40258, u"6"}, {2, 40259, u"7"}, {2, 40260, u"8"}, {2, 40261, u"9"},             \
        {2, 40265, u"10"}

// The menu tree is written as a flat list in display order. The first number is the depth: a popup
// at 0 is a title on the menu bar, and the entries at 1 after it belong to it until the next 0.
// Open Recent is a popup at depth 1, so its entries are at 2, and the separator after it, back at
// 1, returns to File. Moving a line can therefore change its parent. The second field holds a
// command id or one of the two marks, so no command may share their values. A tab in a text sets
// off the key hint.
const MenuTemplateItem kEditorMenu[] = {
    {0, kMenuPopup, u"File"},
    {1, 40023, u"New Show"},
    {1, 40022, u"Open Show..."},
    ZM_OPEN_RECENT,
    {1, kMenuSeparator, u""},
    {1, 40229, u"Set Background Colour..."},
    {1, 40037, u"Set Show Length..."},
    {1, 40080, u"Set Show Size..."},
    {1, kMenuSeparator, u""},
    {1, 40335, u"Show Properties..."},
    {1, kMenuSeparator, u""},
    {1, 40024, u"Save Show"},
    {1, 40025, u"Save Show As..."},
    {1, 40331, u"Save Show + Media..."},
    {1, kMenuSeparator, u""},
    {1, 40315, u"Revert"},
    {1, kMenuSeparator, u""},
    {1, 40029, u"Export Picture..."},
    {1, 40014, u"Export Movie..."},
    {1, kMenuSeparator, u""},
    {1, 40006, u"Exit\tESC"},
    {0, kMenuPopup, u"Edit"},
    {1, 40152, u"Undo"},
    {1, 40153, u"Redo"},
    {0, kMenuPopup, u"Control"},
    {1, 40282, u"Play Windowed"},
    {1, 40283, u"Play Fullscreen"},
    {1, 40291, u"Play Fullscreen - Wait for Key"},
    {1, 40284, u"Play MIDI..."},
    {1, kMenuSeparator, u""},
    {1, 40036, u"Looping"},
    {1, 40031, u"Stop"},
    {1, kMenuSeparator, u""},
    {1, 40301, u"Back"},
    {1, 40302, u"Forward"},
    {1, 40317, u"Refresh"},
    {1, 40333, u"Stop Loading"},
    {1, 40311, u"Home"},
    {0, kMenuPopup, u"Favorites"},
    {1, 40305, u"Add to Favorites..."},
    {1, 40307, u"Organize Favorites..."},
    {1, kMenuSeparator, u""},
    {0, kMenuPopup, u"Layer"},
    {1, 40016, u"Add Light Layer"},
    {1, 40017, u"Add Text Layer"},
    {1, 40198, u"Add EPS Layer..."},
    {1, 40272, u"Add Scroller Layer..."},
    {1, 40041, u"Add Picture Layer..."},
    {1, 40018, u"Add Video Layer..."},
    {1, 40148, u"Add Video Capture Layer"},
    {1, 40119, u"Add Audio Layer..."},
    {1, 40105, u"Add Plasma Layer"},
    {1, 40107, u"Add Particle Layer"},
    {1, 40231, u"Add Model Layer..."},
    {1, 40215, u"Add Passe-Partout Layer"},
    {1, 40337, u"Add Sketch Layer..."},
    {1, kMenuSeparator, u""},
    {1, 40124, u"Attach Border to current Layer"},
    {1, 40117, u"Attach Particle Layer"},
    {1, 40217, u"Attach Plasma Layer"},
    {1, 40126, u"Delete all attached Layers"},
    {1, kMenuSeparator, u""},
    {1, 40020, u"Delete current Layer"},
    {1, 40042, u"Clone current Layer"},
    {1, 40225, u"Reverse current Layer"},
    {1, kMenuSeparator, u""},
    {1, 40312, u"Set Layer Properties..."},
    {0, kMenuPopup, u"Media"},
    {1, 40227, u"Change Text..."},
    {1, 40011, u"Change Font..."},
    {1, 40200, u"Change EPS..."},
    {1, 40289, u"Change Texture..."},
    {1, 40015, u"Change Video..."},
    {1, 40121, u"Change Audio..."},
    {1, 40233, u"Change Model..."},
    {1, 40277, u"Change Effect..."},
    {0, kMenuPopup, u"Preset"},
    {1, 40132, u"Load Preset..."},
    {1, 40133, u"Save Preset as..."},
    {0, kMenuPopup, u"Settings"},
    {1, 40143, u"Show Safe Area"},
    {1, 40144, u"Set Safe Area"},
    {1, kMenuSeparator, u""},
    {1, 40111, u"Low Quality"},
    {1, 40112, u"Normal Quality"},
    {1, 40113, u"High Quality"},
    {1, kMenuSeparator, u""},
    {1, 40293, u"Browser Mode"},
    {1, 40341, u"Tool Window"},
    {1, 40236, u"Move drop-down Menu"},
    {1, kMenuSeparator, u""},
    {1, 40196, u"Set Skin..."},
    {1, 40039, u"Set Language..."},
    {1, kMenuSeparator, u""},
    {1, 40314, u"Internet Options..."},
    {0, kMenuPopup, u"Help"},
    {1, 40040, u"Help Contents...\tF1"},
    {1, kMenuSeparator, u""},
    {1, 40135, u"Demo"},
    {1, kMenuSeparator, u""},
    {1, 40012, u"About ZanthMirova..."},
};

// Each command id here also occurs in the editor menu, so one command handler can serve both.
// Positions do not agree, though: Control is the third title of the editor's bar and the second
// here, and Open Recent is the third entry of File there and the second here. Code that finds a
// popup by position needs to know which menu is loaded. Looping and Stop also stand in the
// opposite order.
const MenuTemplateItem kPlayerMenu[] = {
    {0, kMenuPopup, u"File"},
    {1, 40022, u"Open Show..."},
    ZM_OPEN_RECENT,
    {1, kMenuSeparator, u""},
    {1, 40006, u"Exit\tESC"},
    {0, kMenuPopup, u"Control"},
    {1, 40282, u"Play Windowed"},
    {1, 40283, u"Play Fullscreen"},
    {1, 40291, u"Play Fullscreen - Wait for Key"},
    {1, kMenuSeparator, u""},
    {1, 40031, u"Stop"},
    {1, 40036, u"Looping"},
    {1, kMenuSeparator, u""},
    {1, 40301, u"Back"},
    {1, 40302, u"Forward"},
    {1, 40317, u"Refresh"},
    {1, 40311, u"Home"},
    {0, kMenuPopup, u"Favorites"},
    {1, 40305, u"Add to Favorites"},
    {1, 40307, u"Organize Favorites"},
    {1, kMenuSeparator, u""},
    {0, kMenuPopup, u"Settings"},
    {1, 40111, u"Low Quality"},
    {1, 40112, u"Normal Quality"},
    {1, 40113, u"High Qualiry"},
    {1, kMenuSeparator, u""},
    {1, 40293, u"Browser Mode"},
    {1, 40341, u"Tool Window"},
    {1, kMenuSeparator, u""},
    {1, 40196, u"Set Skin"},
    {1, 40039, u"Set Language"},
    {1, kMenuSeparator, u""},
    {1, 40314, u"Internet Options"},
    {0, kMenuPopup, u"Help"},
    {1, 40040, u"Help Contents...\tF1"},
    {1, 40012, u"About ZanthMirova..."},
};

#undef ZM_OPEN_RECENT

// A menu becomes available by its id through an entry here. The entries refer to the arrays above,
// which must therefore be defined first.
const zplat::MenuTemplate kMenus[] = {
    {IDR_EDITOR_MENU, kEditorMenu},
    {IDR_PLAYER_MENU, kPlayerMenu},
};

}  // namespace

// The result points into a static table, so it stays valid while the program runs and the caller
// must not free it.
const zplat::MenuTemplate* FindMenuResource(int id)
{
    // The loop variable has to be a reference: the address of a copy would dangle once the
    // function returned.
    for (const zplat::MenuTemplate& menu : kMenus)
        if (menu.id == id)
            return &menu;
    // An id of another kind of resource ends here too: 162, the accelerator table, matches neither
    // 141 nor 166 and gives null.
    return nullptr;
}
