#pragma once
// The extruded text mesh of a font (the stand-in for D3DX's text mesh): glyph
// outlines in em units, flattened to the given deviation, caps triangulated
// with the GLU tessellator, the text at z = 0 extruded to z = -extrusion.
#include <cstdint>
#include <vector>

namespace zplat {

class GdiFont;

// Position and normal, the layout of D3DFVF_XYZ | D3DFVF_NORMAL (24 bytes).
struct TextMeshVertex {
    float x, y, z;
    float nx, ny, nz;
};

struct TextMeshData {
    std::vector<TextMeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // triangle list; front faces clockwise as seen
    int FaceCount() const { return static_cast<int>(indices.size() / 3); }
};

// False when the font is missing, a cap cannot be tessellated, or the mesh would
// need more than 65535 vertices. A text with no visible outline gives true and
// an empty mesh.
bool BuildTextMesh(const GdiFont& font, const char16_t* text, float deviation, float extrusion, TextMeshData& out);

}  // namespace zplat
