/*
 * Shares textures by name through a fixed table of slots. FindOrLoadTexture hands out an existing
 * entry with a further reference, or loads a new one into the first free slot. RemoveTexture is
 * the counterpart that deletes an entry and leaves a gap, so the loops here test each slot for
 * null. HoldAll before a rebuild and ReleaseHeld after it keep entries alive in between. The path
 * lookup beside the class decides which local file a name stands for, and its result is checked
 * before a plain file is loaded.
 */
#include "engine/texture_manager.h"

#include <utility>

#include "foundation/files.h"
#include "foundation/message_box.h"
#include "foundation/number_text.h"
#include "sources/download_cache.h"
#include "sources/media_reference.h"

ZTextureManager* g_pTextureManager = nullptr;

namespace
{
// Built on first use, so a lookup can be installed at any point of start-up. It starts empty,
// which selects the built-in rule.
TextureCacheLookup& InstalledLookup()
{
    static TextureCacheLookup lookup;
    return lookup;
}
}  // namespace

TextureCacheLookup SetTextureCacheLookup(TextureCacheLookup lookup)
{
    // The old function is moved out and returned so that a caller can put it back later. The
    // moved-from object is overwritten at once and is not called in between.
    TextureCacheLookup previous = std::move(InstalledLookup());
    InstalledLookup() = std::move(lookup);
    return previous;
}

ZString LookupTextureCachePath(const ZString& reference)
{
    // An installed lookup overrides everything, then the download cache decides. With neither, a
    // URL has no local file and gives an empty path, while another reference is its own path.
    if (InstalledLookup())
        return InstalledLookup()(reference);
    if (g_pDownloadCache)
        return g_pDownloadCache->Lookup(reference);
    return IsHttpUrl(reference) ? ZString() : reference;
}

ZTextureManager::ZTextureManager()
{
    for (ZTexture*& slot : m_slots)
        slot = nullptr;
}

ZTextureManager::~ZTextureManager() = default;

ZTexture* ZTextureManager::FindOrLoadTexture(const ZString& name)
{
    if (name.isEmpty())
        return nullptr;
    // For a capture name the device index is compared instead of the text, so two spellings of one
    // device share a texture. -1 means an ordinary name.
    const int device = VideoCaptureIndex(name);
    for (ZTexture* texture : m_slots)
    {
        if (!texture)
            continue;
        const bool same = device == -1 ? texture->GetName().isEqual(name)
                                       : VideoCaptureIndex(texture->GetName()) == device;
        if (same)
        {
            texture->AddRef();
            return texture;
        }
    }
    // Only plain files need a local copy before loading. Capture devices and streamed media skip
    // the test, and an uncached URL ends here without taking a slot.
    if (device == -1 && !ShouldStreamMedia(name))
    {
        const ZString local = LookupTextureCachePath(name);
        if (local.isEmpty() || !FileExists(local))
            return nullptr;
    }
    for (ZTexture*& slot : m_slots)
    {
        if (slot)
            continue;
        // The slot is filled before LoadTexture runs. A failure must therefore empty it again, or
        // later searches would follow a deleted pointer.
        slot = new ZTexture(name, this);
        if (!slot->LoadTexture())
        {
            delete slot;
            slot = nullptr;
            return nullptr;
        }
        return slot;
    }
    return nullptr;
}

void ZTextureManager::RemoveTexture(ZTexture* texture)
{
    for (ZTexture*& slot : m_slots)
    {
        // The null test keeps a null argument from matching an empty slot; it ends in the message
        // instead. The reference count is not looked at before the delete.
        if (slot == texture && texture)
        {
            delete texture;
            slot = nullptr;
            return;
        }
    }
    ShowMessage(ZString(u"ERROR: could not delete ZTexture"), MESSAGE_ERROR);
}

// Pair each call with one ReleaseHeld: the held mark is a flag and not a count, so it stands for a
// single extra reference.
void ZTextureManager::HoldAll()
{
    for (ZTexture* texture : m_slots)
        if (texture)
        {
            texture->AddRef();
            texture->SetHeld(true);
        }
}

void ZTextureManager::ReleaseHeld()
{
    for (ZTexture* texture : m_slots)
        if (texture && texture->IsHeld())
        {
            // The mark is cleared first because the texture may no longer exist after Release.
            texture->SetHeld(false);
            texture->Release();  // may empty this slot
        }
}

void ZTextureManager::StartAllMovies(int timeMs)
{
    for (ZTexture* texture : m_slots)
        if (texture)
            texture->Start(timeMs, 0);
}

void ZTextureManager::StopAllMovies()
{
    for (ZTexture* texture : m_slots)
        if (texture)
            texture->Stop();
}

void ZTextureManager::RestartEndedMovies(int showTime)
{
    for (ZTexture* texture : m_slots)
        if (texture)
            texture->RestartIfEnded(showTime);
}

void ZTextureManager::SeekAllFrameExact(int timeMs)
{
    for (ZTexture* texture : m_slots)
        if (texture)
            texture->SeekFrameExact(timeMs);
}

ZTexture* ZTextureManager::FindFirstMovie() const
{
    for (ZTexture* texture : m_slots)
        if (texture && (texture->GetMediaKind() == MediaVideo || texture->GetMediaKind() == MediaAudio))
            return texture;
    return nullptr;
}

ZTexture* ZTextureManager::FindCaptureTexture() const
{
    for (ZTexture* texture : m_slots)
        if (texture && texture->GetMediaKind() == MediaVideoCapture)
            return texture;
    return nullptr;
}

void ZTextureManager::CheckAllReleased() const
{
    for (ZTexture* texture : m_slots)
        if (texture)
            ShowMessage(ZString(u"Error: not all textures have been released"), MESSAGE_ERROR);
}

ZString ZTextureManager::GetStatisticsText() const
{
    ZString text;
    int number = 0;
    for (ZTexture* texture : m_slots)
    {
        if (!texture)
            continue;
        // The heading is written only with the first texture found. The number counts occupied
        // slots and is not the slot index.
        if (number == 0)
            text = u"\nTexture\tRefs\n";
        ++number;
        const ZTextureStage stage = texture->GetTextureStage();
        text.Append(ZString(number, 1, 10));
        text.Append(u"\t");
        text.Append(ZString(texture->GetReferences(), 1, 10));
        text.Append(u"\t");
        text.Append(texture->GetName().GetFileName());
        text.Append(u", (");
        text.Append(FormatFloatGText(stage.resolution[0]));
        text.Append(u" x ");
        text.Append(FormatFloatGText(stage.resolution[1]));
        text.Append(u" x ");
        text.Append(FormatFloatGText(stage.resolution[2]));
        text.Append(u")");
        if (texture->HasAlpha())
            text.Append(u", Alpha Channel");
        // Whole seconds, rounded down: 1999 ms shows 1 second, and 999 ms gives 0 and shows no
        // duration.
        const int seconds = texture->GetDuration() / 1000;
        if (seconds > 0)
        {
            text.Append(u", ");
            text.Append(ZString(seconds, 1, 10));
            text.Append(u" seconds");
        }
        text.Append(u"\n");
    }
    if (number == 0)
        return ZString(u"\nNo Textures\n");
    return text;
}
