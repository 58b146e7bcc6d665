/*
 * Turns a character, from a font or an EPS drawing, into a 2D outline and the outline into the
 * finished 3D mesh. Font text is first made into a solid mesh, whose front triangles are reduced
 * to their boundary edges; a drawing is read as paths, sized, tessellated and reduced the same
 * way. The outline is then prepared, measured for layout and texture, and extruded in the key's
 * style. Kerning and font extent measurements reuse the same text meshes. Meshes are reference
 * counted, and each temporary one is released where its use ends.
 */
#include "geometry/glyph_outline.h"

#include "foundation/charsets.h"
#include "foundation/colour_pack.h"
#include "foundation/float_tolerance.h"
#include "foundation/font_list.h"
#include "foundation/matrix_helpers.h"
#include "foundation/vector_helpers.h"
#include "geometry/eps_reader.h"
#include "geometry/extrusion_style.h"
#include "geometry/mesh_outline.h"
#include "platform/d3dx/d3dx_mesh.h"
#include "platform/d3dx/d3dx_text.h"
#include "platform/d3dx/gdi_font.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Reads the positions of a locked vertex buffer whose stride is at least 12 bytes.
struct VertexView {
    const std::uint8_t* data = nullptr;
    DWORD stride = 0;
    DWORD count = 0;
    // Copies the bytes instead of casting, so any stride works whatever the alignment. The index
    // is not checked; callers keep it below count.
    D3DXVECTOR3 At(DWORD i) const
    {
        D3DXVECTOR3 v;
        std::memcpy(&v, data + static_cast<size_t>(i) * stride, sizeof v);
        return v;
    }
};

// The caller owns the returned reference. Null means that the font list lacks the face, or that
// the font or the mesh could not be created.
ID3DXMesh* CreateCharacterTextMesh(IDirect3DDevice9* device, const ZString& face, int height, int charset,
                                   const char16_t* text, float deviation)
{
    ZFontList* list = GetFontList();
    ZFontEntry* entry = list != nullptr ? list->Find(face) : nullptr;
    if (entry == nullptr)
        return nullptr;
    // The memory device context with the font selected: the font itself here.
    std::unique_ptr<zplat::GdiFont> font = CreateGdiFont(height, entry, false, charset);
    if (!font)
        return nullptr;
    ID3DXMesh* mesh = nullptr;
    if (FAILED(D3DXCreateTextW(device, font.get(), text, deviation, 1.0f, &mesh, nullptr, nullptr)))
        return nullptr;
    return mesh;
}

}  // namespace

// Collects the front triangles of the mesh as 2D edges, centred horizontally and scaled, and adds
// them to the outline. The caller keeps its reference to the mesh.
bool ExtractGlyphOutline(ID3DXMesh* mesh, float scale, ZMeshOutline* outline)
{
    if (mesh == nullptr || outline == nullptr || mesh->GetNumFaces() == 0 || mesh->GetNumVertices() == 0)
        return false;
    bool result = true;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    if (FAILED(mesh->GetIndexBuffer(&indexBuffer)) || indexBuffer == nullptr)
        return result;
    const D3DFORMAT format = indexBuffer->GetFormat();
    indexBuffer->Release();
    // The indices are read below as 16-bit values, so no other format may get past this point.
    if (format != D3DFMT_INDEX16)
        return result;

    VertexView v;
    v.stride = mesh->GetNumBytesPerVertex();
    v.count = mesh->GetNumVertices();
    if (v.stride <= 3 || v.stride < sizeof(D3DXVECTOR3))
        return result;
    void* vertexData = nullptr;
    void* indexData = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertexData)))
        return false;
    // The vertex buffer is already locked here and has to be unlocked before leaving.
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indexData)))
    {
        mesh->UnlockVertexBuffer();
        return false;
    }
    v.data = static_cast<const std::uint8_t*>(vertexData);
    const auto* indices = static_cast<const std::uint16_t*>(indexData);

    float minX = v.At(0).x;
    float maxX = minX;
    for (DWORD i = 1; i < v.count; ++i)
    {
        minX = std::min(minX, v.At(i).x);
        maxX = std::max(maxX, v.At(i).x);
    }
    // Only x is centred; y keeps its place so that characters still share a baseline. With x from
    // 2 to 6, cx is 4 and the result runs from -2 to 2 times the scale.
    const float cx = (minX + maxX) / 2.0f;

    float previous = -1.0f;
    const DWORD faces = mesh->GetNumFaces();
    std::vector<D3DXVECTOR2> edges;
    edges.reserve(static_cast<size_t>(faces) * 6);
    for (DWORD f = 0; f < faces; ++f)
    {
        const std::uint16_t ia = indices[f * 3], ib = indices[f * 3 + 1], ic = indices[f * 3 + 2];
        if (ia >= v.count || ib >= v.count || ic >= v.count)
            continue;
        const D3DXVECTOR3 a3 = v.At(ia), b3 = v.At(ib), c3 = v.At(ic);
        // Text is extruded towards negative z, so a triangle with all three corners below zero
        // belongs to the front. The side walls and the back touch z = 0 and are passed over.
        if (!(a3.z < 0.0f && b3.z < 0.0f && c3.z < 0.0f))
            continue;
        D3DXVECTOR2 a(scale * (a3.x - cx), scale * a3.y);
        D3DXVECTOR2 b(scale * (b3.x - cx), scale * b3.y);
        D3DXVECTOR2 c(scale * (c3.x - cx), scale * c3.y);
        // A triangle without area has no winding of its own and takes that of the last one kept;
        // the start value of -1 covers a first triangle of this kind.
        float g = TriangleCross2D(a, b, c);
        if (g == 0.0f)
            g = previous;
        previous = g;
        // Brings all triangles to one winding, so that a side shared by two neighbours appears
        // once in each direction.
        if (g > 0.0f)
            std::swap(a, c);
        // Each triangle gives three edges as six points, hence the halved size below: 2 triangles
        // make 12 points and 6 edges.
        edges.insert(edges.end(), {a, b, b, c, c, a});
    }
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    // The sides two faces share cancel; what is left is the outline.
    if (!outline->AddEdges(edges.data(), static_cast<int>(edges.size() / 2)))
        result = false;
    return result;
}

bool BuildFontGlyphOutline(IDirect3DDevice9* device, const ZGlyphKey& key, ZMeshOutline* outline)
{
    ZFontList* list = GetFontList();
    if (device == nullptr || outline == nullptr || list == nullptr || !list->Contains(key.fontName))
        return false;
    const char16_t text[2] = {key.character, 0};
    // The largest distance the straight segments may stray from the font's curves: quality 0 gives
    // a coarse outline, any other value one a hundred times finer.
    const float deviation = key.quality != 0 ? 0.001f : 0.1f;
    ID3DXMesh* mesh = CreateCharacterTextMesh(device, key.fontName, 50, key.characterSet, text, deviation);
    if (mesh == nullptr)
        return false;
    const bool result = ExtractGlyphOutline(mesh, list->GetScale(key.fontName, device), outline);
    mesh->Release();
    return result;
}

bool BuildEpsGlyphOutline(IDirect3DDevice9* device, const ZGlyphKey& key, ZMeshOutline* outline)
{
    if (outline == nullptr || !ReadEpsOutline(key.fontName, outline, key.quality))
        return false;
    const ZBox box = outline->GetBox();
    // The longer side is brought to 200 units: a drawing of 50 by 100 is scaled by 2 to 100 by
    // 200. The negated test below also turns away a NaN size, and an empty box could not be
    // divided by.
    const float s = std::max(box.maxX - box.minX, box.maxY - box.minY);
    if (!(s > 0.0f))
        return false;
    const D3DXVECTOR3 centre = box.GetCenter();
    outline->TranslateScale(-centre.x, -centre.y, 200.0f / s);
    if (!outline->PrepareOutline(0.0f))
        return false;
    ID3DXMesh* flat = outline->BuildExtrudedMesh(device, StyleFrontFace, MatrixIdentity(), D3DXVECTOR3(0, 0, 0), 0.0f,
                                                 0.0f, false, 0.0f, 0.0f, PackColorRGB(1, 1, 1), 0.0f);
    // Without a tessellated face the drawing's own prepared paths stay in the outline and still
    // count as success.
    if (flat == nullptr)
        return true;
    // The tessellated drawing's boundary is cleaner than the drawing's own paths.
    outline->Reset();
    // The scale is 1 because the drawing already has its final size.
    const bool result = ExtractGlyphOutline(flat, 1.0f, outline);
    flat->Release();
    return result;
}

// Maps outline positions to texture coordinates; each matrix multiplied on the right acts after
// those before it. y is flipped and the top left corner of the box moved to 0, then the result is
// divided by the texture size, shifted by p and fitted into the uv range. With a box 80 high, k is
// 1; for t.x = 40 a point 20 right of the box's left edge gets 20 / 40 = 0.5, before the shift and
// the range. A size near zero divides by 1 instead.
D3DXMATRIX MakeGlyphTextureMatrix(const D3DXVECTOR3& p, const D3DXVECTOR3& t, const ZBox& box,
                                  const float uv[4])
{
    const float k = 0.0125f * (box.maxY - box.minY);
    const float sx = k * t.x;
    const float sy = k * t.y;
    D3DXMATRIX m = MatrixScaling(D3DXVECTOR3(1.0f, -1.0f, 0.0f));
    m *= MatrixTranslation(D3DXVECTOR3(-box.minX, box.maxY, 0.0f));
    m *= MatrixScaling(D3DXVECTOR3(IsNearlyZero(sx) ? 1.0f : 1.0f / sx, IsNearlyZero(sy) ? 1.0f : 1.0f / sy, 0.0f));
    m *= MatrixTranslation(p);
    m *= MatrixScaling(D3DXVECTOR3(uv[1] - uv[0], uv[3] - uv[2], 0.0f));
    m *= MatrixTranslation(D3DXVECTOR3(uv[0], uv[2], 0.0f));
    return m;
}

// Gives the gap between the plain outlines of two characters, or 0 when either is a space or
// cannot be outlined. The key is a copy, so clearing its style leaves the caller's untouched. The
// static edge buffer is shared by all calls, so two must not overlap.
float MeasureKerning(IDirect3DDevice9* device, ZGlyphKey key, char16_t left, char16_t right)
{
    if (left == 32 || right == 32)
        return 0.0f;
    // The right character's edges, kept while the single outline measures the left one.
    static ZOutlineEdge s_rightEdges[ZMeshOutline::kMaxEdges];
    key.ClearStyle();

    key.character = right;
    ZBox rightBox{};
    int rightCount = 0;
    {
        // This block ends the first outline's life before the second is created; its box and edges
        // must therefore be copied out here.
        ZMeshOutline outline;
        if (!outline.IsUsable() || !BuildFontGlyphOutline(device, key, &outline))
            return 0.0f;
        rightBox = outline.GetBox();
        rightCount = std::min(outline.GetEdgeCount(), ZMeshOutline::kMaxEdges);
        std::copy(outline.GetEdges(), outline.GetEdges() + rightCount, s_rightEdges);
    }

    key.character = left;
    ZMeshOutline outline;
    if (!outline.IsUsable() || !BuildFontGlyphOutline(device, key, &outline))
        return 0.0f;
    if (outline.GetEdgeCount() <= 0)
        return 0.0f;
    return outline.HorizontalGap(rightBox, rightCount, s_rightEdges);
}

// Measures the lowest and highest y of the text "Ij" at height 20, in the mesh's own unscaled
// units. Both results are 0 when it returns false.
bool MeasureFontExtent(const ZString& face, IDirect3DDevice9* device, float& minY, float& maxY)
{
    minY = 0.0f;
    maxY = 0.0f;
    if (device == nullptr)
        return false;
    ID3DXMesh* mesh = CreateCharacterTextMesh(device, face, 20, kUnicodeCharset, u"Ij", 0.1f);
    if (mesh == nullptr)
        return false;
    const DWORD stride = mesh->GetNumBytesPerVertex();
    const DWORD count = mesh->GetNumVertices();
    void* data = nullptr;
    bool result = false;
    if (stride > 3 && stride >= sizeof(D3DXVECTOR3) && count > 0 && SUCCEEDED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data)))
    {
        VertexView v{static_cast<const std::uint8_t*>(data), stride, count};
        minY = maxY = v.At(0).y;
        for (DWORD i = 1; i < count; ++i)
        {
            minY = std::min(minY, v.At(i).y);
            maxY = std::max(maxY, v.At(i).y);
        }
        mesh->UnlockVertexBuffer();
        result = true;
    }
    mesh->Release();
    return result;
}

void InstallFontExtentMeasurer()
{
    // The device arrives as an untyped pointer and must be an IDirect3DDevice9, as the cast does
    // not check it.
    SetFontExtentMeasurer([](const ZString& face, void* device, float& minY, float& maxY) {
        return MeasureFontExtent(face, static_cast<IDirect3DDevice9*>(device), minY, maxY);
    });
}

// The caller owns the returned mesh. When the outline cannot be built, the result is null and
// layoutBox is left as it was; a failure after that point returns null with the box already set.
ID3DXMesh* BuildGlyphMesh(IDirect3DDevice9* device, const ZGlyphKey& key, ZBox& layoutBox)
{
    ZMeshOutline* outline = new ZMeshOutline;
    if (!outline->IsUsable())
    {
        delete outline;
        return nullptr;
    }
    const int style = key.style;
    const bool pixelStyle = style >= StylePixels && style <= StyleFloatingSpheres;
    bool built;
    if (key.isEpsFont())
    {
        built = BuildEpsGlyphOutline(device, key, outline);
    }
    else
    {
        ZGlyphKey fontKey = key;
        // Pixel styles take the coarse font outline whatever quality the key asks for; the key
        // itself is left alone because its quality is still passed on below.
        if (pixelStyle)
            fontKey.quality = 0;
        built = BuildFontGlyphOutline(device, fontKey, outline);
    }
    // These three styles prepare the outline without an inset. Inverted uses bevel.x afterwards,
    // as the size of its frame, so it is not applied twice.
    const bool plainFace = style == StyleFlat || style == StyleSolid || style == StyleInverted;
    if (built)
        built = outline->PrepareOutline(plainFace ? 0.0f : key.bevel.x);
    if (built && style == StyleInverted)
        outline->MakeInvertedFrame(key.bevel.x);
    if (!built)
    {
        delete outline;
        return nullptr;
    }

    layoutBox = outline->GetBox();
    ZBox textureBox = layoutBox;
    // The vertical range comes from the font, not the character, so that a texture lies at the
    // same height on a low letter and a tall one. The horizontal range stays the character's own.
    textureBox.minY = key.fontBottom;
    textureBox.maxY = key.fontTop;
    const D3DXMATRIX textureMatrix =
        MakeGlyphTextureMatrix(key.texturePosition, key.textureScale, textureBox, key.uvBounds);

    // Sphered styles get the limit at every quality, others only at quality 2, and the four
    // decorated styles named below not even then. The pixel branch does not use it.
    float maxEdgeSq = 0.0f;
    if (style == StyleSphered || style == StyleInsideSphered || style == StyleOutlineSphered)
        maxEdgeSq = 50.0f;
    else if (key.quality == 2 && style != StyleSpikes && style != StyleHairy && style != StyleSequinned &&
             style != StyleDiamonds)
        maxEdgeSq = 50.0f;

    ID3DXMesh* mesh = nullptr;
    if (pixelStyle)
    {
        ID3DXMesh* face = outline->BuildExtrudedMesh(device, StyleFrontFace, textureMatrix, D3DXVECTOR3(0, 0, 0), 0.0f,
                                                     0.0f, false, 0.0f, 0.0f, key.colour, 0.0f);
        // The pixel builder works from the flat face and the saved box, so the outline can go now;
        // the null makes the common delete at the end harmless.
        delete outline;
        outline = nullptr;
        ZPixelStyleParameters pixels;
        pixels.style = style;
        pixels.explosion = key.explosion;
        pixels.quality = key.quality;
        pixels.pixelSizeX = key.pixelSize.x;
        pixels.pixelSizeY = key.pixelSize.y;
        pixels.colour = key.colour;
        // If the pixels cannot be built, the flat face itself becomes the result, so it is
        // released only when a pixel mesh replaces it.
        ID3DXMesh* pixelMesh =
            face != nullptr ? ZMeshOutline::BuildPixelStyleMesh(device, face, layoutBox, pixels, textureMatrix) : nullptr;
        if (pixelMesh != nullptr)
        {
            face->Release();
            mesh = pixelMesh;
        }
        else
        {
            mesh = face;
        }
    }
    else
    {
        mesh = outline->BuildExtrudedMesh(device, style, textureMatrix, key.bevel, key.explosion, maxEdgeSq,
                                          key.companion != 0, key.decorationSize, key.decorationDensity, key.colour,
                                          key.revolvedStage);
    }
    delete outline;
    return mesh;
}
