#include "geometry/glyph_builds.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <system_error>
#include <thread>

#include "foundation/font_list.h"
#include "foundation/held_messages.h"
#include "geometry/glyph_outline.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_outline.h"
#include "geometry/recent_ring.h"
#include "platform/d3dx/d3dx_mesh.h"
#include "platform/sys/crt_random.h"
#include "platform/sys/processor_count.h"

namespace
{
constexpr unsigned kMaxWorkers = 8;

struct ApartBuild
{
    ZBuiltGlyph glyph;
    bool done = false;     // built on a worker
    bool inPlace = false;  // to be built on the calling thread in its turn
    bool randomUsed = false;
    std::uint32_t randomState = 0;
    ZApartTrace ring;
};

// One worker: its own builder buffers (the calling thread keeps the ones it
// has), random sequence and held message boxes, taking the next key until
// none is left.
void BuildApart(IDirect3DDevice9* device, const std::vector<ZGlyphKey>& keys, std::vector<ApartBuild>& builds,
                std::atomic<std::size_t>& next, bool ownBuffers)
{
    const bool buffers = ZMeshOutline::AllocateBuffers() && ZMeshCreator::AllocateBuffers();
    {
        zplat::CrtSequenceOfThisThread sequence;
        HeldMessages held;
        for (std::size_t i = next++; i < keys.size(); i = next++)
        {
            ApartBuild& build = builds[i];
            build.done = true;
            if (!buffers || keys[i].isEpsFont())
            {
                build.inPlace = true;
                continue;
            }
            sequence.Restart();
            held.Restart();
            BeginApartBuild();
            try
            {
                build.glyph.mesh = BuildGlyphMesh(device, keys[i], build.glyph.layoutBox);
            }
            catch (...)
            {
                build.inPlace = true;
            }
            build.ring = EndApartBuild();
            build.randomUsed = sequence.Used();
            build.randomState = sequence.State();
            if (held.Count() > 0 || sequence.DrewBeforeSeeding())
                build.inPlace = true;
        }
    }
    if (ownBuffers)
    {
        ZMeshCreator::FreeBuffers();
        ZMeshOutline::FreeBuffers();
    }
}

}  // namespace

std::vector<ZBuiltGlyph> BuildGlyphMeshes(IDirect3DDevice9* device, const std::vector<ZGlyphKey>& keys,
                                          unsigned workers, unsigned* takenApart)
{
    unsigned taken = 0;
    std::vector<ZBuiltGlyph> built(keys.size());
    if (workers == 0)
        workers = std::min(zplat::UsableProcessorCount(), kMaxWorkers);
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, keys.size()));
    std::vector<ApartBuild> builds(keys.size());
    if (workers >= 2)
    {
        // The faces' extents are measured once and kept: measured here first,
        // the workers only read them.
        if (ZFontList* fonts = GetFontList())
            for (const ZGlyphKey& key : keys)
                if (!key.isEpsFont())
                    fonts->GetScale(key.fontName, device);
        // The calling thread is one of the workers, with the ring it had put
        // aside (the builds below start from it).
        const ZRecentRing callersRing = GetRecentRing();
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> threads;
        for (unsigned w = 1; w < workers; ++w)
        {
            try
            {
                threads.emplace_back(BuildApart, device, std::cref(keys), std::ref(builds), std::ref(next), true);
            }
            catch (const std::system_error&)
            {
                break;  // fewer helpers: the others take more keys
            }
        }
        BuildApart(device, keys, builds, next, false);
        for (std::thread& t : threads)
            t.join();
        SetRecentRing(callersRing);
    }

    // In the keys' order, as the calling thread would have built them: a build
    // done apart is taken when it gives what it would have given in place, and
    // the ring and the sequence follow it; any other is built here.
    ZRecentRing ring = GetRecentRing();
    std::uint32_t random = zplat::CrtRandomState();
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        ApartBuild& build = builds[i];
        if (build.done && !build.inPlace && FollowsRing(build.ring, ring))
        {
            built[i] = build.glyph;
            ++taken;
            if (build.randomUsed)
                random = build.randomState;
            continue;
        }
        if (build.glyph.mesh != nullptr)
            build.glyph.mesh->Release();
        SetRecentRing(ring);
        zplat::SetCrtRandomState(random);
        built[i].mesh = BuildGlyphMesh(device, keys[i], built[i].layoutBox);
        ring = GetRecentRing();
        random = zplat::CrtRandomState();
    }
    SetRecentRing(ring);
    zplat::SetCrtRandomState(random);
    if (takenApart != nullptr)
        *takenApart = taken;
    return built;
}

void ZPreparedGlyphs::Prepare(IDirect3DDevice9* device, const std::vector<ZGlyphKey>& keys)
{
    Clear();
    std::vector<ZBuiltGlyph> built = BuildGlyphMeshes(device, keys);
    m_glyphs.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        m_glyphs.emplace_back(keys[i], built[i]);
}

bool ZPreparedGlyphs::Take(const ZGlyphKey& key, ZBuiltGlyph& glyph)
{
    for (auto it = m_glyphs.begin(); it != m_glyphs.end(); ++it)
        if (it->first.isEqual(key))
        {
            glyph = it->second;
            m_glyphs.erase(it);
            return true;
        }
    return false;
}

void ZPreparedGlyphs::Clear()
{
    for (auto& entry : m_glyphs)
        if (entry.second.mesh != nullptr)
            entry.second.mesh->Release();
    m_glyphs.clear();
}
