// The menu commands and skin buttons that change the current layer's media,
// font, text or model: the layer dialogs run through the dialog hooks, the
// file prompts through the application.
#include "show/layer.h"

#include "show/layer_dialogs.h"
#include "show/panel_controls.h"
#include "show/show.h"
#include "show/show_hooks.h"

using zplat::WindowHandle;

namespace {

// A layer may belong to no show; the check here spares the commands below from making it
// themselves.
void MarkModified(ZShow* show)
{
    if (show != nullptr)
        show->MarkModified();
}

}  // namespace

// Returns true when the command is used up, also after a cancelled dialog or prompt; false hands
// it back to the caller. HandlePanelMessage comes here last, for ids that no panel control took.
bool ZLayer::HandleLayerCommand(WindowHandle, int command, bool fromSkinButton)
{
    ZShowAppHooks& hooks = ShowAppHooks();
    switch (command) {
    case kCommandChangeFont: {
        ZFontDialogRecord record;
        record.fontName = m_fontName;
        record.charset = m_characterSet;
        record.typedText = m_text;
        // Cancel or an empty font name leaves the layer as it was, the typed text included.
        if (LayerDialogs().ChangeFont(0, record) != kDialogOk || record.fontName.isEmpty())
            return true;
        // The typed text stays with this layer; the pass over the other layers hands on font and
        // character set alone.
        m_text = record.typedText;
        SetFont(record.fontName, record.charset);
        MarkModified(m_show);
        if (m_allLayers)
            ForOtherLayersOfMyKind(
                [&record](ZLayer& other) { other.SetFont(record.fontName, record.charset); });
        return true;
    }
    case kCommandChangeVideo:
    case kCommandChangeEffect:
    case kCommandChangeTexture: {
        if (fromSkinButton)
        {
            // A skin button skips the dialog and prompts for one file. The video command has no
            // prompt here and still counts as handled.
            if (command == kCommandChangeEffect)
            {
                const ZString file = hooks.PromptForFile(kPanelPathEffects);
                if (!file.isEmpty())
                {
                    SetEffectPath(file, true);
                    MarkModified(m_show);
                }
            }
            else if (command == kCommandChangeTexture)
            {
                const ZString file = hooks.PromptForFile(kPanelPathTextures);
                if (!file.isEmpty())
                {
                    SetTexturePath(0, file, true);
                    MarkModified(m_show);
                    hooks.FillLayerCombo();
                }
            }
            return true;
        }
        // The dialog edits a copy of the three paths, so Cancel has nothing to undo. OK counts as
        // a change even when the paths come back the same.
        ZTextureDialogRecord record;
        record.firstTexture = m_texturePath[0];
        record.secondTexture = m_texturePath[1];
        record.effectPath = m_effectPath;
        if (LayerDialogs().ChangeTexturesAndEffect(0, record) != kDialogOk)
            return true;
        SetTexturePath(0, record.firstTexture, false);
        SetTexturePath(1, record.secondTexture, false);
        SetEffectPath(record.effectPath, false);
        MarkModified(m_show);
        hooks.FillLayerCombo();
        return true;
    }
    case kCommandChangeAudio: {
        const ZString file = hooks.PromptForFile(kPanelPathAudio);
        if (!file.isEmpty())
        {
            // The audio file is kept in the first texture path, the same slot the texture command
            // fills.
            SetTexturePath(0, file, true);
            MarkModified(m_show);
            hooks.FillLayerCombo();
        }
        return true;
    }
    case kCommandChangeEps: {
        // For these two kinds m_fontName holds a file path instead of a font name; other kinds
        // leave the command unhandled.
        const int kind = GetType();
        if (kind != kLayerText && kind != kLayerSketch)
            return false;
        const ZString file = hooks.PromptForFile(kind == kLayerText ? kPanelPathEps : kPanelPathSketches);
        // Picking the file this layer already has is no change: the show is not marked and the
        // other layers are not touched either.
        if (file.isEmpty() || file.isEqual(m_fontName))
            return true;
        SetFont(file, 0);
        MarkModified(m_show);
        hooks.FillLayerCombo();
        if (m_allLayers)
            ForOtherLayersOfMyKind([&file](ZLayer& other) { other.SetFont(file, 0); });
        return true;
    }
    case kCommandChangeText: {
        // The dialog works on a copy, so the comparison with m_text can tell a real edit from a
        // plain OK. TakeText marks the show itself.
        ZString text = m_text;
        if (LayerDialogs().ChangeText(0, text) == kDialogOk && !text.isEqual(m_text))
            TakeText(text);
        // Reported as not handled: the application goes on with the command.
        return false;
    }
    case kCommandChangeModel: {
        const ZString file = hooks.PromptForFile(kPanelPathModels);
        if (file.isEmpty() || file.isEqual(m_modelPath))
            return true;
        // Path and ReleaseModel go together, here and for the other layers below: a new path alone
        // would leave the model of the old file in place.
        m_modelPath = file;
        ReleaseModel();
        MarkModified(m_show);
        hooks.FillLayerCombo();
        if (m_allLayers)
            ForOtherLayersOfMyKind([&file](ZLayer& other) {
                other.m_modelPath = file;
                other.ReleaseModel();
            });
        return true;
    }
    default:
        return false;
    }
}
