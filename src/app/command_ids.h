#pragma once
// The command ids of the File, Edit, Control, Favorites, Settings and Help
// menus, their accelerators and the keys without a menu item (F2, F3). The
// numbers are those of the menu and accelerator resources.

namespace cmd {

// File
inline constexpr int kExit = 40006;
inline constexpr int kNewShow = 40023;
inline constexpr int kOpenShow = 40022;
inline constexpr int kSetBackgroundColour = 40229;
inline constexpr int kSetShowLength = 40037;
inline constexpr int kSetShowSize = 40080;
inline constexpr int kShowProperties = 40335;
inline constexpr int kSaveShow = 40024;
inline constexpr int kSaveShowAs = 40025;
inline constexpr int kSaveShowWithMedia = 40331;
inline constexpr int kRevert = 40315;
inline constexpr int kExportPicture = 40029;
inline constexpr int kExportMovie = 40014;
// Open Recent "1" to "10": recent entries 0 to 9 in this order.
inline constexpr int kOpenRecent[10] = {40263, 40264, 40255, 40256, 40257, 40258, 40259, 40260, 40261, 40265};

// Edit
inline constexpr int kUndo = 40152;
inline constexpr int kRedo = 40153;

// Control
inline constexpr int kPlayWindowed = 40282;
inline constexpr int kPlayFullscreen = 40283;
inline constexpr int kPlayWaitForKey = 40291;
inline constexpr int kPlayMidi = 40284;
inline constexpr int kLooping = 40036;
inline constexpr int kStop = 40031;
inline constexpr int kBack = 40301;
inline constexpr int kForward = 40302;
inline constexpr int kRefresh = 40317;
inline constexpr int kStopLoading = 40333;
inline constexpr int kHome = 40311;

// Favorites
inline constexpr int kAddToFavorites = 40305;
inline constexpr int kOrganizeFavorites = 40307;

// Settings
inline constexpr int kShowSafeArea = 40143;
inline constexpr int kSetSafeArea = 40144;
inline constexpr int kLowQuality = 40111;
inline constexpr int kNormalQuality = 40112;
inline constexpr int kHighQuality = 40113;
inline constexpr int kBrowserMode = 40293;
inline constexpr int kToolWindow = 40341;
inline constexpr int kMoveMenu = 40236;
inline constexpr int kSetSkin = 40196;
inline constexpr int kSetLanguage = 40039;
inline constexpr int kInternetOptions = 40314;

// Help
inline constexpr int kHelpContents = 40040;
inline constexpr int kDemo = 40135;
inline constexpr int kAbout = 40012;

// Keys only
inline constexpr int kShowInfo = 40202;         // F2
inline constexpr int kPickSelectedColour = 40201;  // F3

}  // namespace cmd
