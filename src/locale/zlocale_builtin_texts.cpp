/*
 * Holds the default English texts and the section keys as two parallel tables indexed by list
 * number. ZLocale copies each text list into its own table before reading a locale file, then uses
 * the keys to find which list a section of that file replaces. Texts are matched by position
 * alone: three lines after MENU8 replace "Preset", "Load Preset..." and "Save Preset as..." of
 * list 10, in that order. Inserting or reordering texts therefore changes what existing locale
 * files mean, and each entry's leading count has to be kept in step with its strings.
 */
#include "locale/zlocale_builtin_texts.h"

// Texts marked "XXX" reserve a position that a locale file fills but nothing
// shows; the fixed edits after loading remove most of them.
const ZBuiltinLocaleList g_BuiltinLocaleLists[dLocaleListCount] = {
    // 0 GENERAL
    {2, {u"OK", u"Cancel"}},
    // 1 INTERFACE
    {27, {u"Create Key", u"Delete Key", u"Copy Key", u"Paste key", u"Previous Key", u"Next Key",
          u"Play", u"Stop", u"Visible", u"All Layers", u"All Keys", u"Layer", u"Untitled", u"Keys",
          u"XXX", u"Playing", u"Exporting Movie...", u"MIDI", u"Demo", u"Reset",
          u"Exporting Frames...", u"First Key", u"Last Key", u"Move Right", u"Move Left",
          u"Insert Time", u"Remove Time"}},
    // 2 PHYSICS
    {11, {u"Constant Speed", u"Accelerate", u"Decelerate", u"Accelerate and Decelerate", u"Damper",
          u"Bouncer", u"Outside", u"Pumping", u"Pingpong", u"No Animation", u"Bezier Spline"}},
    // 3 MENU1
    {16, {u"File", u"New Show", u"Open Show...", u"Set Show Duration...", u"Save Show",
          u"Save Show as...", u"Export as Picture...", u"Export as Movie...", u"Exit",
          u"Set Show Resolution...", u"Export as Frames...", u"Set Background Colour...",
          u"Open Recent", u"Revert", u"Save Show + All Media Files...", u"Show Properties..."}},
    // 4 MENU2
    {12, {u"Control", u"Play Windowed", u"Play Fullscreen", u"Stop", u"Looping", u"Play MIDI...",
          u"Play Fullscreen - wait for Key", u"Back", u"Forward", u"Refresh", u"Stop Loading",
          u"Home"}},
    // 5 MENU3
    {23, {u"Layer", u"Add Light Layer", u"Add Text Layer", u"Add Picture Layer...",
          u"Add Video Layer...", u"Delete current Layer", u"Clone current Layer",
          u"Add Plasma Layer...", u"Add Particle Layer...", u"Attach Border to current Layer...",
          u"Attach Particles to current Layer...", u"Add Audio Layer...",
          u"Delete all attached Layers", u"Add Video Capture Layer", u"Add EPS Layer...",
          u"Reverse current Layer", u"XXX", u"Add Passe-Partout Layer...",
          u"Attach Plasma to current Layer...", u"Add Model Layer...", u"Layer Properties...",
          u"Add Scroller Layer", u"Add Sketch Layer..."}},
    // 6 MENU4
    {11, {u"Media", u"Change Font...", u"Change Texture...", u"Change Picture...",
          u"Change Video...", u"Change Audio...", u"Change EPS...", u"XXX", u"Change Text...",
          u"Change Model...", u"Change Effect..."}},
    // 7 MENU5
    {19, {u"Settings", u"XXX", u"XXX", u"Set Language...", u"XXX", u"XXX", u"Low Quality",
          u"Normal Quality", u"High Quality", u"Show safe Area", u"Set safe Area...",
          u"Set Skin...", u"Show Crosshair", u"Move drop-down Menu", u"XXX", u"XXX",
          u"Browser Mode", u"Internet Options...", u"Tool Window"}},
    // 8 MENU6
    {5, {u"Help", u"User's Guide", u"About ZanthMirova", u"Demo", u"XXX"}},
    // 9 MENU7
    {9, {u"XXX", u"XXX", u"XXX", u"XXX", u"XXX", u"XXX", u"Favorites", u"Add to Favorites...",
          u"Organize Favorites..."}},
    // 10 MENU8
    {3, {u"Preset", u"Load Preset...", u"Save Preset as..."}},
    // 11 MENU9
    {5, {u"Edit", u"Undo", u"Redo", u"Insert Time", u"Remove Time"}},
    // 12 CAMERALAYER
    {1, {u"Camera"}},
    // 13 CAMERALAYERTYPE1
    {2, {u"XXX", u"XXX"}},
    // 14 CAMERALAYERTYPE2
    {0, {}},
    // 15 CAMERALAYERTYPE3
    {0, {}},
    // 16 CAMERALAYEREDITMODE
    {5, {u"Position", u"Rotation", u"Field of View", u"XXX", u"Arm Length"}},
    // 17 LIGHTLAYER
    {1, {u"Light"}},
    // 18 LIGHTLAYERTYPE1
    {3, {u"Ambient Light", u"XXX", u"Point Light"}},
    // 19 LIGHTLAYERTYPE2
    {0, {}},
    // 20 LIGHTLAYERTYPE3
    {0, {}},
    // 21 LIGHTLAYEREDITMODE
    {7, {u"Light Colour", u"Light Intensity", u"Position", u"XXX", u"Beam Length",
          u"Shadow Intensity", u"Shadow Colour"}},
    // 22 MEDIALAYER
    {4, {u"Picture", u"Video", u"Audio", u"Video Capture"}},
    // 23 MEDIALAYERTYPE1
    {19, {u"Plane", u"XXX", u"Cylinder", u"Sphere", u"Donut", u"Hexahedron (Cube)", u"Circle",
          u"Heart", u"Star", u"Cubes", u"Cylinders", u"Spheres", u"Cloth", u"Tetrahedron",
          u"Octahedron", u"Dodecahedron", u"Icosahedron", u"Pyramid", u"Cone"}},
    // 24 MEDIALAYERTYPE2
    {6, {u"XXX", u"2D Fullscreen", u"XXX", u"3D in Background", u"3D in 3D Space",
          u"3D in Foreground"}},
    // 25 MEDIALAYERTYPE3
    {3, {u"XXX", u"XXX", u"XXX"}},
    // 26 MEDIALAYEREDITMODE
    {14, {u"Position", u"Rotation", u"Size", u"XXX", u"Specularity", u"Explosion",
          u"Texture Repeat", u"Model Repeat", u"Transparency", u"Maximum Size", u"Flexibility",
          u"Filmstrip Number of Frames", u"Filmstrip Frames per Second", u"Colour"}},
    // 27 TEXTLAYER
    {1, {u"Text"}},
    // 28 TEXTLAYERTYPE1
    {22, {u"Left Centre", u"Right Centre", u"Centre", u"Justify", u"Circle 1", u"Circle 2",
          u"Circle 3", u"Wave 1", u"Wave 2", u"Wave 3", u"Spiral 1", u"Spiral 2", u"Spiral 3",
          u"Roll 1", u"Roll 2", u"Roll 3", u"String 1", u"String 2", u"String 3", u"Fixed Space",
          u"Left", u"Right"}},
    // 29 TEXTLAYERTYPE2
    {30, {u"Solid", u"Straight Bevel", u"Round Bevel", u"Outline No Bevel", u"Inside", u"Inverted",
          u"Tube", u"Wireframe", u"Spikes", u"Hairy", u"Flat", u"Sphered", u"XXX",
          u"Outline Straight Bevel", u"Outline Round Bevel", u"XXX", u"Comb", u"Outline Flat",
          u"Pixels", u"Cornered Pixels", u"Rounded Pixels", u"Floating Cubes",
          u"Floating Cylinders", u"Floating Spheres", u"Inside Sphered", u"Outline Sphered",
          u"Inside Flat", u"Sequinned", u"Diamonds", u"Revolved"}},
    // 30 TEXTLAYERTYPE3
    {7, {u"XXX", u"XXX", u"XXX", u"XXX", u"XXX", u"XXX", u"XXX"}},
    // 31 TEXTLAYEREDITMODE
    {28, {u"Text Position", u"Text Rotation", u"Character Rotation", u"Twist", u"Text Scale",
          u"Colour", u"Specularity", u"Spacing", u"Kerning", u"Shearing", u"Bevel",
          u"Texture Position", u"XXX", u"Texture Scale", u"Explosion", u"Jumble", u"Writer",
          u"Flexibility", u"Parent Layer", u"XXX", u"Pixel Size", u"Decoration Size",
          u"Transparency", u"Font Size", u"Decoration Density", u"Character Scale",
          u"Maximum Size", u"Revolved Angle"}},
    // 32 PLASMALAYER
    {1, {u"Plasma"}},
    // 33 PLASMALAYERTYPE1
    {13, {u"Tunnel", u"Spiral", u"Copper List", u"Blobs", u"XXX", u"Fractal Cloud", u"White Noise",
          u"Lines", u"Line Segments", u"Circles", u"Triangles", u"Rectangles", u"Rays"}},
    // 34 PLASMALAYERTYPE2
    {0, {}},
    // 35 PLASMALAYERTYPE3
    {0, {}},
    // 36 PLASMALAYEREDITMODE
    {9, {u"First Colour", u"Second Colour", u"Density", u"Speed", u"Random Seed", u"Radiation",
          u"Wavelength", u"Position", u"Parent Layer"}},
    // 37 PARTICLELAYER
    {1, {u"Particle"}},
    // 38 PARTICLELAYERTYPE2
    {8, {u"XXX", u"XXX", u"2D Rectangles", u"3D Spheres", u"3D Pipes", u"3D Blobs", u"2D Circles",
          u"3D Model"}},
    // 39 PARTICLELAYERTYPE1
    {4, {u"XXX", u"XXX", u"XXX", u"XXX"}},
    // 40 PARTICLELAYERTYPE3
    {5, {u"XXX", u"XXX", u"XXX", u"XXX", u"XXX"}},
    // 41 PARTICLELAYEREDITMODE
    {19, {u"Launch Position", u"Launch Area", u"Launch Direction", u"Launch Speed", u"Spread",
          u"Emission", u"Gravity", u"Maximum Age", u"Size", u"First Colour", u"Second Colour",
          u"Trail Length", u"Parent Layer", u"Rotation Speed", u"Trail Density", u"Specularity",
          u"Transparency", u"Rotation", u"Z-Bias"}},
    // 42 AUDIOLAYER
    {1, {u"Audio"}},
    // 43 PASSEPARTOUTLAYER
    {1, {u"Passe-Partout"}},
    // 44 PASSEPARTOUTLAYERTYPE1
    {5, {u"Rectangle", u"Oval", u"Rounded", u"Abgeeckt", u"TV"}},
    // 45 PASSEPARTOUTLAYERTYPE2
    {0, {}},
    // 46 PASSEPARTOUTLAYERTYPE3
    {0, {}},
    // 47 PASSEPARTOUTLAYEREDITMODE
    {3, {u"Colour", u"Size", u"Tiling"}},
    // 48 MODELLAYER
    {1, {u"Model"}},
    // 49 MODELLAYERTYPE1
    {0, {}},
    // 50 MODELLAYERTYPE2
    {0, {}},
    // 51 MODELLAYERTYPE3
    {0, {}},
    // 52 MODELLAYEREDITMODE
    {5, {u"Position", u"Rotation", u"Size", u"Transparency", u"Specularity"}},
    // 53 SCROLLERLAYER
    {1, {u"Scroller"}},
    // 54 SCROLLERLAYERTYPE1
    {4, {u"2D", u"3D in Background", u"3D in 3D Space", u"3D in Foreground"}},
    // 55 SCROLLERLAYERTYPE2
    {2, {u"XXX", u"XXX"}},
    // 56 SCROLLERLAYERTYPE3
    {3, {u"XXX", u"XXX", u"XXX"}},
    // 57 SCROLLERLAYEREDITMODE
    {8, {u"Position", u"Rotation", u"Width", u"Font Size", u"Spacing", u"Kerning", u"Colour",
          u"Scroll Speed"}},
    // 58 SKETCHLAYER
    {1, {u"Sketch"}},
    // 59 SKETCHLAYERTYPE1
    {0, {}},
    // 60 SKETCHLAYERTYPE2
    {0, {}},
    // 61 SKETCHLAYERTYPE3
    {0, {}},
    // 62 SKETCHLAYEREDITMODE
    {8, {u"Position", u"Rotation", u"Size", u"Radius", u"Colour", u"Transparency", u"Specularity",
          u"Stage"}},
    // 63 ABOUTDIALOG
    {4, {u"About", u"XXX", u"XXX", u"XXX"}},
    // 64 SAVEPICTUREDIALOG
    {6, {u"Export as Picture", u"XXX", u"XXX", u"BMP", u"TARGA", u"TARGA with Transparency"}},
    // 65 SAVEMOVIEDIALOG
    {21, {u"Export as Movie", u"Frames per Second", u"XXX", u"XXX", u"Uncompressed AVI",
          u"Uncompressed AVI with Transparency", u"Compressed AVI", u"Numbered TARGA frames",
          u"TARGA frames with Transparency", u"XXX", u"Blur",
          u"Scale down to half size with bilinear interpolation", u"Field Rendering",
          u"Not Interlaced (Progressive)", u"Interlaced: even lines first (PAL)",
          u"Interlaced: odd lines first (NTSC)", u"File Format", u"Post Processing",
          u"Looping (do not export last frame)", u"Resolution", u"Set Resolution..."}},
    // 66 (no key)
    {0, {}},
    // 67 SHOWLENGTHDIALOG
    {5, {u"Set Show Duration", u"New duration in seconds", u"Stretch", u"Extend / Clip", u"XXX"}},
    // 68 FONTDIALOG
    {9, {u"Change Font", u"XXX", u"XXX", u"Font Family", u"Character Set", u"Font Size",
          u"Smaller", u"Bigger", u"Keep same Size"}},
    // 69 SHOWSIZEDIALOG
    {7, {u"Set Show Size", u"Width in Pixels", u"Height in Pixels", u"XXX", u"XXX", u"Halve",
          u"Double"}},
    // 70 PRESETDIALOG
    {4, {u"Select Preset", u"XXX", u"XXX", u"Default"}},
    // 71 SAFEAREADIALOG
    {7, {u"Set safe Area", u"Top", u"Right", u"Bottom", u"Left", u"XXX", u"XXX"}},
    // 72 VJDIALOG
    {5, {u"VJ", u"Start", u"XXX", u"MIDI Channel", u"Fullscreen"}},
    // 73 BACKGROUNDCOLORDIALOG
    {3, {u"Set Background Colour", u"Choose Colour...",
          u"Use Ambient Light Colour as Background Colour"}},
    // 74 CHANGETEXTDIALOG
    {1, {u"Change Text"}},
    // 75 CHANGETEXTUREDIALOG
    {17, {u"Change Textures and Effect", u"XXX", u"XXX", u"XXX", u"XXX",
          u"Try to keep Textures and Effect matched", u"First Texture", u"Second Texture",
          u"Effect", u"Select Picture...", u"Select Video...", u"Use Webcam", u"Clear",
          u"Select Picture...", u"Clear", u"Select Effect...", u"Clear"}},
    // 76 FAVORITESDIALOGS
    {10, {u"Add Favorite", u"Add a Favorite", u"Name", u"URL", u"Create in", u"Add Favorite",
          u"Create new Folder", u"Add Folder", u"Organize Favorites", u"Delete"}},
    // 77 LAYERPROPSDIALOG
    {4, {u"Layer Properties", u"Name", u"Link", u"Browse"}},
    // 78 SHOWPROPSDIALOG
    {5, {u"Show Properties", u"Title", u"Info", u"Successive Show", u"Browse"}},
    // 79 INTERNETDIALOG
    {14, {u"Internet Options", u"Home Page", u"Use Current", u"Browsing History", u"Delete Cache",
          u"Delete History", u"Delete All", u"Days to keep files in cache", u"Security",
          u"Never connect to the internet", u"Only download files with the following extensions:",
          u"Reset", u"Streaming", u"Stream video and audio files from the internet"}},
    // 80 RESIZETOMEDIABOX
    {1, {u"Resize the Window to the Dimensions of this new Media?"}},
    // 81 SAVETOUCHEDSHOWBOX
    {1, {u"The Show has changed.\r\n\r\nDo you want to save the changes?"}},
    // 82 TRANSLATOR
    {1, {u"Now switching to English"}},
};

// The position of a key is its list number, so the order must follow the text lists above,
// including PARTICLELAYERTYPE2 at 38 ahead of PARTICLELAYERTYPE1 at 39. The null entry holds place
// 66; without it SHOWLENGTHDIALOG would move from 67 to 66 and every later section would fill the
// wrong list. Keys are compared exactly, case included, and the first match wins, so a duplicate
// would hide the later list. After renaming a key, files that use the old name no longer reach
// that list and it stays English.
const char16_t* const g_LocaleSectionKeys[dLocaleListCount] = {
    u"GENERAL",
    u"INTERFACE",
    u"PHYSICS",
    u"MENU1",
    u"MENU2",
    u"MENU3",
    u"MENU4",
    u"MENU5",
    u"MENU6",
    u"MENU7",
    u"MENU8",
    u"MENU9",
    u"CAMERALAYER",
    u"CAMERALAYERTYPE1",
    u"CAMERALAYERTYPE2",
    u"CAMERALAYERTYPE3",
    u"CAMERALAYEREDITMODE",
    u"LIGHTLAYER",
    u"LIGHTLAYERTYPE1",
    u"LIGHTLAYERTYPE2",
    u"LIGHTLAYERTYPE3",
    u"LIGHTLAYEREDITMODE",
    u"MEDIALAYER",
    u"MEDIALAYERTYPE1",
    u"MEDIALAYERTYPE2",
    u"MEDIALAYERTYPE3",
    u"MEDIALAYEREDITMODE",
    u"TEXTLAYER",
    u"TEXTLAYERTYPE1",
    u"TEXTLAYERTYPE2",
    u"TEXTLAYERTYPE3",
    u"TEXTLAYEREDITMODE",
    u"PLASMALAYER",
    u"PLASMALAYERTYPE1",
    u"PLASMALAYERTYPE2",
    u"PLASMALAYERTYPE3",
    u"PLASMALAYEREDITMODE",
    u"PARTICLELAYER",
    u"PARTICLELAYERTYPE2",
    u"PARTICLELAYERTYPE1",
    u"PARTICLELAYERTYPE3",
    u"PARTICLELAYEREDITMODE",
    u"AUDIOLAYER",
    u"PASSEPARTOUTLAYER",
    u"PASSEPARTOUTLAYERTYPE1",
    u"PASSEPARTOUTLAYERTYPE2",
    u"PASSEPARTOUTLAYERTYPE3",
    u"PASSEPARTOUTLAYEREDITMODE",
    u"MODELLAYER",
    u"MODELLAYERTYPE1",
    u"MODELLAYERTYPE2",
    u"MODELLAYERTYPE3",
    u"MODELLAYEREDITMODE",
    u"SCROLLERLAYER",
    u"SCROLLERLAYERTYPE1",
    u"SCROLLERLAYERTYPE2",
    u"SCROLLERLAYERTYPE3",
    u"SCROLLERLAYEREDITMODE",
    u"SKETCHLAYER",
    u"SKETCHLAYERTYPE1",
    u"SKETCHLAYERTYPE2",
    u"SKETCHLAYERTYPE3",
    u"SKETCHLAYEREDITMODE",
    u"ABOUTDIALOG",
    u"SAVEPICTUREDIALOG",
    u"SAVEMOVIEDIALOG",
    nullptr,   // 66: no section
    u"SHOWLENGTHDIALOG",
    u"FONTDIALOG",
    u"SHOWSIZEDIALOG",
    u"PRESETDIALOG",
    u"SAFEAREADIALOG",
    u"VJDIALOG",
    u"BACKGROUNDCOLORDIALOG",
    u"CHANGETEXTDIALOG",
    u"CHANGETEXTUREDIALOG",
    u"FAVORITESDIALOGS",
    u"LAYERPROPSDIALOG",
    u"SHOWPROPSDIALOG",
    u"INTERNETDIALOG",
    u"RESIZETOMEDIABOX",
    u"SAVETOUCHEDSHOWBOX",
    u"TRANSLATOR",
};
