/*
 * Keeps the sound file's path in the first texture path slot, which also supplies the quoted name
 * shown for the layer.
 */
#include "layers/audio_layer.h"

#include "layers/layer_helpers.h"

ZAudioLayer::ZAudioLayer(ZShow* show, const ZString& path)
    : ZLayer(show, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)
{
    ResetToDefaults();
    m_texturePath[0] = path;
}

ZString ZAudioLayer::GetDisplayName() const
{
    return NameWithQuotedFile(LocaleText(42, 0, u"Audio"), m_texturePath[0]);
}

void ZAudioLayer::UpdateLayerMenu()
{
    // Only changing the audio file, deleting and cloning are enabled.
    EnableLayerCommands(false, false, false, false, true, false, false, false, false, false, false,
                        true, true);
}
