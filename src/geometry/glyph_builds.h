#pragma once
// Character meshes built side by side by the calling thread and a few worker
// threads (at most as many threads as the processors this process may run on). Each mesh is exactly what
// BuildGlyphMesh gives when the keys are built one after another, in their
// order, on the calling thread, and the calling thread's random sequence and
// ring of recent vertices end as those builds would leave them. A key whose
// build cannot be done apart (an EPS drawing; a build that asks for a message
// box, draws random numbers before seeding them, or may depend on the vertices
// the build before it left) is built on the calling thread in its turn.
#include <utility>
#include <vector>

#include "foundation/zbox.h"
#include "geometry/glyph_key.h"

class IDirect3DDevice9;
class ID3DXMesh;

struct ZBuiltGlyph
{
    ID3DXMesh* mesh = nullptr;  // null when the character could not be built
    ZBox layoutBox{};
};

// workers: the threads that build, the calling one included; 0 for one for
// each usable processor, at most 8. No thread is left running on return. takenApart, when given, receives how many meshes were
// taken from the workers.
std::vector<ZBuiltGlyph> BuildGlyphMeshes(IDirect3DDevice9* device, const std::vector<ZGlyphKey>& keys,
                                          unsigned workers = 0, unsigned* takenApart = nullptr);

// Meshes built ahead (by BuildGlyphMeshes) for keys that are asked for next,
// each handed out once.
class ZPreparedGlyphs
{
public:
    ZPreparedGlyphs() = default;
    ~ZPreparedGlyphs() { Clear(); }
    ZPreparedGlyphs(const ZPreparedGlyphs&) = delete;
    ZPreparedGlyphs& operator=(const ZPreparedGlyphs&) = delete;

    void Prepare(IDirect3DDevice9* device, const std::vector<ZGlyphKey>& keys);
    // The mesh built for the key (the caller takes its reference), or false.
    bool Take(const ZGlyphKey& key, ZBuiltGlyph& glyph);
    // Releases what was not taken.
    void Clear();

private:
    std::vector<std::pair<ZGlyphKey, ZBuiltGlyph>> m_glyphs;
};
