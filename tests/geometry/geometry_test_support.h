#pragma once
// Shared helpers of the geometry tests: the static buffers, a mesh validator used
// by every build, byte-exact snapshots for determinism, and the EPS fixtures.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/zvertex.h"
#include "geometry/mesh_outline.h"

struct MeshSnapshot
{
    std::vector<ZVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    int VertexCount() const { return static_cast<int>(vertices.size()); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    float MinZ() const;
    float MaxZ() const;
    bool SameBytes(const MeshSnapshot& other) const;
};

// The last mesh the creator produced (its buffers stay until the next build).
MeshSnapshot SnapshotLastCreatorMesh();
// The vertices and 16-bit indices of a mesh in the device's format (empty when unreadable).
MeshSnapshot SnapshotMesh(ID3DXMesh* mesh);
// The current content of the live creator.
MeshSnapshot SnapshotCreator(const class ZMeshCreator& creator);

// Indices below the vertex count and within 16 bits, every float finite, counts
// within 1..60000.
::testing::AssertionResult IsValidMesh(const MeshSnapshot& mesh);

std::string TestDataPath(const char* name);
std::string TestScratchDir();

// Parameters of one style build of an outline, as the character meshes choose them.
struct StyleBuild
{
    int style = 1;
    int quality = 1;
    D3DXVECTOR3 bevel{3.0f, 3.0f, 0.0f};
    float explosion = 0.0f;
    bool companion = false;
    float decorationSize = 2.0f;
    float decorationDensity = 5.0f;
    float revolveAngle = 3.0f;
    D3DXVECTOR2 pixelSize{0.75f, 1.0f};
};

// Reads an EPS fixture, centres it and scales its larger side to 200, prepares it
// with the style's inset and builds the style (the pixel styles through their face
// mesh). False when any step fails. The snapshot is read back from the built mesh.
bool BuildEpsStyle(const std::string& epsPath, const StyleBuild& build, MeshSnapshot& out);
// The same for an outline filled by the caller (no centring or scaling).
bool BuildOutlineStyle(const std::function<bool(ZMeshOutline&)>& fill, const StyleBuild& build, MeshSnapshot& out);

// Readable values in failure messages.
inline void PrintTo(const D3DXVECTOR2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const D3DXVECTOR3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
