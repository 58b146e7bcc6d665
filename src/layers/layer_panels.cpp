// How each layer kind fills the property panel: its text box, the locale
// lists its table names come from, then the common panel.
#include "foundation/control_helpers.h"
#include "layers/audio_layer.h"
#include "layers/camera_layer.h"
#include "layers/light_layer.h"
#include "layers/media_layer.h"
#include "layers/model_layer.h"
#include "layers/particle_layer.h"
#include "layers/passe_partout_layer.h"
#include "layers/plasma_layer.h"
#include "layers/scroller_layer.h"
#include "layers/sketch_layer.h"
#include "layers/text_layer.h"
#include "locale/zlocale_builtin_texts.h"
#include "show/panel_controls.h"

using zplat::WindowHandle;

// The first three lists are the names for choice lists 1 to 3 and the fourth those of the edit
// mode. They are loaded before the common panel is filled, and the other kinds with a property
// table keep the same order.
void ZCameraLayer::InitPropertyPanel(WindowHandle panel)
{
    ClearAndDisableTextBox(panel);
    TranslateFromLocale(LOCALE_CAMERALAYERTYPE1, LOCALE_CAMERALAYERTYPE2, LOCALE_CAMERALAYERTYPE3,
                        LOCALE_CAMERALAYEREDITMODE);
    // The qualified name reaches the shared version; a plain call would be virtual and come
    // straight back here.
    ZLayer::InitPropertyPanel(panel);
}

// A light has no text to edit, so the box is emptied as well as disabled; otherwise text from a
// layer shown earlier could remain in it.
void ZLightLayer::InitPropertyPanel(WindowHandle panel)
{
    ClearAndDisableTextBox(panel);
    TranslateFromLocale(LOCALE_LIGHTLAYERTYPE1, LOCALE_LIGHTLAYERTYPE2, LOCALE_LIGHTLAYERTYPE3,
                        LOCALE_LIGHTLAYEREDITMODE);
    ZLayer::InitPropertyPanel(panel);
}

void ZMediaLayer::InitPropertyPanel(WindowHandle panel)
{
    ClearAndDisableTextBox(panel);
    TranslateFromLocale(LOCALE_MEDIALAYERTYPE1, LOCALE_MEDIALAYERTYPE2, LOCALE_MEDIALAYERTYPE3,
                        LOCALE_MEDIALAYEREDITMODE);
    ZLayer::InitPropertyPanel(panel);
}

// The four section names must all belong to the same layer kind, since nothing checks that they
// fit the property table.
void ZModelLayer::InitPropertyPanel(WindowHandle panel)
{
    ClearAndDisableTextBox(panel);
    TranslateFromLocale(LOCALE_MODELLAYERTYPE1, LOCALE_MODELLAYERTYPE2, LOCALE_MODELLAYERTYPE3,
                        LOCALE_MODELLAYEREDITMODE);
    ZLayer::InitPropertyPanel(panel);
}

void ZAudioLayer::InitPropertyPanel(WindowHandle panel)
{
    // No table, so nothing to translate.
    ClearAndDisableTextBox(panel);
    // The common panel still runs, although the constructor gave the base class null tables with a
    // count of zero.
    ZLayer::InitPropertyPanel(panel);
}

// The arguments go by choice list and not by section name, so putting TYPE1 first here would show
// the names of list 2 in list 1.
void ZParticleLayer::InitPropertyPanel(WindowHandle panel)
{
    ClearAndDisableTextBox(panel);
    // The particle sections' first two keys cross over: TYPE2 holds choice list 1.
    TranslateFromLocale(LOCALE_PARTICLELAYERTYPE2, LOCALE_PARTICLELAYERTYPE1, LOCALE_PARTICLELAYERTYPE3,
                        LOCALE_PARTICLELAYEREDITMODE);
    ZLayer::InitPropertyPanel(panel);
}

void ZPassePartoutLayer::InitPropertyPanel(WindowHandle panel)
{
    ClearAndDisableTextBox(panel);
    TranslateFromLocale(LOCALE_PASSEPARTOUTLAYERTYPE1, LOCALE_PASSEPARTOUTLAYERTYPE2,
                        LOCALE_PASSEPARTOUTLAYERTYPE3, LOCALE_PASSEPARTOUTLAYEREDITMODE);
    ZLayer::InitPropertyPanel(panel);
}

void ZPlasmaLayer::InitPropertyPanel(WindowHandle panel)
{
    ClearAndDisableTextBox(panel);
    TranslateFromLocale(LOCALE_PLASMALAYERTYPE1, LOCALE_PLASMALAYERTYPE2, LOCALE_PLASMALAYERTYPE3,
                        LOCALE_PLASMALAYEREDITMODE);
    ZLayer::InitPropertyPanel(panel);
}

// The scroller has a text of its own, so the box is switched on. Nothing here writes the text into
// it.
void ZScrollerLayer::InitPropertyPanel(WindowHandle panel)
{
    EnableDlgItem(panel, kPanelText, true);
    TranslateFromLocale(LOCALE_SCROLLERLAYERTYPE1, LOCALE_SCROLLERLAYERTYPE2, LOCALE_SCROLLERLAYERTYPE3,
                        LOCALE_SCROLLERLAYEREDITMODE);
    ZLayer::InitPropertyPanel(panel);
}

void ZSketchLayer::InitPropertyPanel(WindowHandle panel)
{
    ClearAndDisableTextBox(panel);
    TranslateFromLocale(LOCALE_SKETCHLAYERTYPE1, LOCALE_SKETCHLAYERTYPE2, LOCALE_SKETCHLAYERTYPE3,
                        LOCALE_SKETCHLAYEREDITMODE);
    ZLayer::InitPropertyPanel(panel);
}

// Three things decide the state of the controls: ordinary text gets an enabled box, an EPS font
// gets an empty, disabled one, and a layer with a parent has both the box and the first choice
// list disabled. The last two can apply together.
void ZTextLayer::InitPropertyPanel(WindowHandle panel)
{
    // Asked once and kept, because the answer is needed both before and after the common panel.
    const bool eps = isEpsFont();
    if (eps)
        ClearAndDisableTextBox(panel);
    else
        EnableDlgItem(panel, kPanelText, true);
    TranslateFromLocale(LOCALE_TEXTLAYERTYPE1, LOCALE_TEXTLAYERTYPE2, LOCALE_TEXTLAYERTYPE3,
                        LOCALE_TEXTLAYEREDITMODE);
    ZLayer::InitPropertyPanel(panel);
    // A border follows its parent's text and alignment.
    if (GetParentLayer() != nullptr)
    {
        // These switches follow the common panel so that they have the last word on both controls.
        // Disabling leaves the contents in place, so a border's text can still be read.
        EnableDlgItem(panel, kPanelText, false);
        EnableDlgItem(panel, kPanelChoice1, false);
    }
    // For an EPS font the first choice list is emptied too, not just disabled. It has to come
    // after the names are translated and the common panel has run, or they could fill the list
    // again.
    if (eps)
        DlgComboClearAndDisable(panel, kPanelChoice1);
}
