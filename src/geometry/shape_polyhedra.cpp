// The polyhedra of the media shapes from fixed tables, every vertex at distance h
// from the origin, each face with its own normal and the same corner texture table.
#include <cmath>
#include <memory>
#include <new>

#include "geometry/geometry_maths.h"
#include "geometry/mesh_creator.h"
#include "geometry/shape_builders.h"

namespace
{
constexpr float kPi = 3.14159265358979f;

// One solid's entry: pointers into the constant tables plus the counts needed to walk them. The
// pointers carry no array length, so the counts set in TableOf must match the tables exactly.
struct PolyhedronTable
{
    int vertexCount;
    const float (*vertices)[3];
    int faceCount;
    int corners;  // per face: 3, 4 or 5
    // Flat list of faceCount * corners vertex indices. Face f starts at f * corners, so face 2 of
    // the dodecahedron starts at entry 10, which is vertex 12.
    const int* faces;
};

const float kTetraV[][3] = {{0.664f, 0, -0.469f}, {0, -0.664f, 0.469f}, {0, 0.664f, 0.469f}, {-0.664f, 0, -0.469f}};
const int kTetraF[] = {2, 1, 0, 3, 0, 1, 2, 0, 3, 3, 1, 2};

// These corners lie about 1.73 from the origin, those of the octahedron about 0.81.
// BuildPolyhedron normalises each vertex, so only its direction matters here.
const float kHexaV[][3] = {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1},
                           {-1, 1, 1},  {1, 1, 1},  {1, 1, -1},  {-1, 1, -1}};
const int kHexaF[] = {3, 2, 1, 0, 4, 5, 6, 7, 6, 5, 1, 2, 4, 7, 3, 0, 7, 6, 2, 3, 5, 4, 0, 1};

const float kOctaV[][3] = {{0, -0.575f, 0.575f}, {0, -0.575f, -0.575f}, {0, 0.575f, 0.575f},
                           {0.813f, 0, 0},       {-0.813f, 0, 0},       {0, 0.575f, -0.575f}};
const int kOctaF[] = {3, 2, 0, 1, 5, 3, 3, 0, 1, 3, 5, 2, 5, 4, 2, 1, 0, 4, 4, 5, 1, 0, 2, 4};

const float kDodecaV[][3] = {
    {0.469f, 0.469f, 0.469f},   {0.29f, 0, 0.759f},         {-0.759f, -0.29f, 0},      {0.759f, 0.29f, 0},
    {-0.469f, 0.469f, -0.469f}, {0, -0.759f, -0.29f},       {-0.759f, 0.29f, 0},       {0.469f, -0.469f, 0.469f},
    {-0.469f, 0.469f, 0.469f},  {-0.469f, -0.469f, 0.469f}, {0.469f, -0.469f, -0.469f}, {0.29f, 0, -0.759f},
    {-0.469f, -0.469f, -0.469f}, {0, -0.759f, 0.29f},       {0, 0.759f, -0.29f},       {-0.29f, 0, 0.759f},
    {0.759f, -0.29f, 0},        {-0.29f, 0, -0.759f},       {0.469f, 0.469f, -0.469f}, {0, 0.759f, 0.29f}};
const int kDodecaF[] = {9,  13, 7, 1, 15, 6,  4,  14, 19, 8,  12, 5,  13, 9,  2,  6,  2,  12, 17, 4,
                        16, 10, 11, 18, 3, 19, 8,  15, 1,  0,  16, 7,  1,  0,  3,  5,  12, 17, 11, 10,
                        18, 14, 4, 17, 11, 16, 10, 5,  13, 7,  2,  6,  8,  15, 9,  19, 0,  3,  18, 14};

const float kIcosaV[][3] = {{-0.692f, 0, 0.427f}, {0, 0.427f, -0.692f}, {0, 0.427f, 0.692f},  {0.692f, 0, -0.427f},
                            {-0.427f, -0.692f, 0}, {-0.427f, 0.692f, 0}, {0, -0.427f, 0.692f}, {0.427f, 0.692f, 0},
                            {0, -0.427f, -0.692f}, {0.692f, 0, 0.427f},  {0.427f, -0.692f, 0}, {-0.692f, 0, -0.427f}};
const int kIcosaF[] = {9, 2, 6, 1, 5, 11, 11, 1, 8, 0,  11, 4, 3, 7,  1, 3, 1, 8, 9, 3,  7,  0, 2, 6, 4, 6, 10,
                       1, 7, 5, 7, 2, 5,  8,  10, 3, 4, 11, 8, 9, 2, 7, 10, 6, 9, 0, 11, 5, 0, 2, 5, 8, 10, 4,
                       3, 9, 10, 6, 4, 0};

const float kPyramidV[][3] = {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}, {0, 1, 0}};
// The square base is split into the last two triangles, 2 1 0 and 3 2 0, because a table has one
// corner count for all its faces.
const int kPyramidF[] = {4, 2, 3, 4, 1, 2, 4, 0, 1, 4, 3, 0, 2, 1, 0, 3, 2, 0};

// Returns false and leaves t untouched for a shape that has no table.
bool TableOf(int shape, PolyhedronTable& t)
{
    switch (shape)
    {
    case ShapeTetrahedron: t = {4, kTetraV, 4, 3, kTetraF}; return true;
    case ShapeHexahedron: t = {8, kHexaV, 6, 4, kHexaF}; return true;
    case ShapeOctahedron: t = {6, kOctaV, 8, 3, kOctaF}; return true;
    case ShapeDodecahedron: t = {20, kDodecaV, 12, 5, kDodecaF}; return true;
    case ShapeIcosahedron: t = {12, kIcosaV, 20, 3, kIcosaF}; return true;
    case ShapePyramid: t = {5, kPyramidV, 6, 3, kPyramidF}; return true;
    default: return false;
    }
}

// (a, b) of corner k of a face with the given number of corners.
D3DXVECTOR2 CornerTexture(int corners, int k)
{
    if (corners == 4)
    {
        static const float kSquare[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        return D3DXVECTOR2(kSquare[k][0], kSquare[k][1]);
    }
    // Triangles and pentagons spread their corners evenly on a circle of radius 0.5 about (0.5,
    // 0.5), starting at (0.5, 1). Corner 1 of a triangle has a = 120 degrees and gives about
    // (0.933, 0.25).
    const float a = static_cast<float>(k) * 2.0f * kPi / static_cast<float>(corners);
    return D3DXVECTOR2((std::sin(a) + 1.0f) / 2.0f, (std::cos(a) + 1.0f) / 2.0f);
}
}  // namespace

namespace shape_builders
{
ID3DXMesh* BuildPolyhedron(IDirect3DDevice9* device, const ZShapeDescription& d)
{
    PolyhedronTable table{};
    // The upper limit of 5 is the size of the corner array below; the lower limit of 3 is what the
    // normal needs, as it reads corners 0 to 2.
    if (!TableOf(d.shape, table) || table.vertexCount < 1 || table.faceCount < 1 || table.corners < 3 ||
        table.corners > 5)
        return nullptr;
    const ZBox none{};
    std::unique_ptr<ZMeshCreator> creator(
        new (std::nothrow) ZMeshCreator(0, d.explosion, false, none, ShapeSubdivisionLimit(d), 0.0f, 0.0f));
    if (!creator || !creator->IsUsable())
        return nullptr;
    const float w = d.halfWidth, h = d.halfHeight;
    const D3DXMATRIX texture = ShapeTextureMatrix(d);
    for (int f = 0; f < table.faceCount; ++f)
    {
        const int* face = table.faces + f * table.corners;
        ZVertex corner[5];
        for (int k = 0; k < table.corners; ++k)
        {
            const float* p = table.vertices[face[k]];
            D3DXVECTOR3 position(p[0], p[1], p[2]);
            // Dropping the table's own length puts all solids on the same sphere. With h = 100 the
            // cube corner (1, 1, 1) ends at about 57.7 on each axis.
            NormalizeVec3(position);
            corner[k].InitDefault();
            corner[k].position = position * h;
            const D3DXVECTOR2 ab = CornerTexture(table.corners, k);
            // Stretches (a, b) from 0..1 to the shape's rectangle before the texture matrix
            // applies: a runs from -w to w, b from h down to -h. The pair (0.5, 1) becomes (0,
            // -h).
            const D3DXVECTOR2 uv =
                TransformPoint2D(D3DXVECTOR2((2.0f * ab.x - 1.0f) * w, h - 2.0f * ab.y * h), texture);
            corner[k].u = uv.x;
            corner[k].v = uv.y;
        }
        // Two successive edges are enough because a face is flat. The index order sets the
        // direction: the cube's first face, 3 2 1 0, has edges along +x and +z, whose cross
        // product points to -y, out of the cube. Reversing a face in the table would turn its
        // normal inwards.
        D3DXVECTOR3 normal =
            CrossVec3(corner[1].position - corner[0].position, corner[2].position - corner[1].position);
        NormalizeVec3(normal);
        for (int k = 0; k < table.corners; ++k)
            corner[k].normal = normal;
        // Splits the face into a fan around corner 0, which works because the faces are convex.
        // Five corners give 0 1 2, 0 2 3 and 0 3 4; a triangle passes through once.
        for (int i = 2; i < table.corners; ++i)
        {
            ZPolygon t;
            t.Append(corner[0]);
            t.Append(corner[i - 1]);
            t.Append(corner[i]);
            creator->AddPolygon(t, nullptr);
        }
    }
    creator->AddBackFaces();
    return creator->CreateMesh(device, PackColorRGB(1.0f, 1.0f, 1.0f));
}
}  // namespace shape_builders
