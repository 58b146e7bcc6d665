// Extrusion of a prepared outline: the style recipes and the cap, band, bevel and ring builders.
#include <cmath>
#include <initializer_list>
#include <new>

#include "geometry/extrusion_style.h"
#include "geometry/geometry_maths.h"
#include "geometry/mesh_creator.h"
#include "geometry/mesh_outline.h"
#include "geometry/tessellator.h"

namespace
{
constexpr float kPi = 3.14159265358979f;

// The corners must be given in order around the quad, not row by row.
ZPolygon MakeQuadPolygon(const ZVertex& a, const ZVertex& b, const ZVertex& c, const ZVertex& d)
{
    ZPolygon p;
    p.count = 0;
    p.Append(a);
    p.Append(b);
    p.Append(c);
    p.Append(d);
    return p;
}

// Styles that fall back to the plain solid when the bevel has no width or no height.
bool IsBevelStyle(int style)
{
    return style == StyleStraightBevel || style == StyleRoundBevel || style == StyleSpikes || style == StyleHairy ||
           style == StyleSequinned || style == StyleDiamonds;
}
}  // namespace

// The -1 for an unused number is what ends the contour loop in BuildBand, so contours must be
// numbered from 0 without gaps.
int ZMeshOutline::FirstEdgeOfContour(int contour) const
{
    for (int i = 0; i < m_edgeCount; ++i)
        if (s_edges[i].contour == contour)
            return i;
    return -1;
}

// Needs an outline that PrepareOutline has accepted, since the builders rely on its links, miters
// and contour numbers. The polygons gather in m_creator, which lives only for this call. Null is
// returned when the outline or the creator is not usable.
ID3DXMesh* ZMeshOutline::BuildExtrudedMesh(IDirect3DDevice9* device, int style, const D3DXMATRIX& textureMatrix,
                                           const D3DXVECTOR3& bevelIn, float explosion, float maxEdgeLengthSq,
                                           bool companion, float decorationSize, float decorationDensity,
                                           uint32_t colour, float revolveAngle)
{
    if (!IsUsable() || !s_edges || !s_triangles)
        return nullptr;
    m_textureMatrix = textureMatrix;
    // Keeps the requested style, not the fallback chosen below; BuildBand reads it to pick the
    // texture mapping.
    m_style = style;

    D3DXVECTOR3 bevel = bevelIn;
    int recipe = style;
    if (bevel.x == 0.0f || bevel.y == 0.0f)
    {
        if (IsBevelStyle(recipe))
            recipe = StyleSolid;
        else if (recipe == StyleOutlineStraightBevel || recipe == StyleOutlineRoundBevel)
            recipe = StyleOutline;
    }
    // The body reaches 6 units to each side of z = 0. With a depth of 8 the side wall would start
    // at 6 - 8 = -2 and run to 2, upside down.
    if (bevel.y > 6.0f)
        bevel.y = 6.0f;

    // The flags follow the recipe rather than the style, so a hairy or spiked style that fell back
    // to solid also loses its decoration.
    int flags = 0;
    if (recipe == StyleSphered || recipe == StyleInsideSphered || recipe == StyleOutlineSphered)
        flags = DecorationSphered;
    else if (recipe == StyleHairy)
        flags = DecorationHairy;
    else if (recipe == StyleSpikes)
        flags = DecorationSpikes;
    else if (recipe == StyleSequinned)
        flags = DecorationSequinned;
    else if (recipe == StyleDiamonds)
        flags = DecorationDiamonds;

    delete m_creator;
    m_creator = new (std::nothrow)
        ZMeshCreator(flags, explosion, companion, m_box, maxEdgeLengthSq, decorationSize, decorationDensity);
    if (!m_creator || !m_creator->IsUsable())
    {
        delete m_creator;
        m_creator = nullptr;
        return nullptr;
    }

    RunRecipe(recipe, bevel, companion, decorationSize, decorationDensity, revolveAngle);
    if (explosion > 0.0f)
        m_creator->AddBackFaces();

    ID3DXMesh* mesh = m_creator->CreateMesh(device, colour);
    delete m_creator;
    m_creator = nullptr;
    return mesh;
}

// Closes a bevelled body with caps, side wall and steps. It must run after the bevel builder,
// which makes one side only: the mirrored copy taken here has to include that bevel as well as the
// cap.
void ZMeshOutline::BevelSteps(const D3DXVECTOR3& b)
{
    const float bx = b.x, by = b.y, bz = b.z;
    BuildCap(6.0f, bx, nullptr);
    m_creator->AddMirroredCopy();
    // Added after the mirroring because it already spans both halves. With by = 2 and bz = 1 it
    // runs from 5 to -5, where the bevels end.
    BuildBand(6.0f - by + bz, -(6.0f - by + bz), 0.0f, 0.0f, 0.0f, 0.0f, false);
    // bz shifts the bevel against the cap, which stays at 6. With bz = 1 the bevel's inner rim is
    // at 7, so a wall from 7 to 6 joins them; it is flipped because it faces the sunken cap.
    if (bz > 0.0f)
    {
        BuildBand(-6.0f, -6.0f - bz, bx, bx, 0.0f, 0.0f, true);
        BuildBand(6.0f + bz, 6.0f, bx, bx, 0.0f, 0.0f, true);
    }
    else if (bz < 0.0f)
    {
        BuildBand(-6.0f - bz, -6.0f, bx, bx, 0.0f, 0.0f, false);
        BuildBand(6.0f, 6.0f + bz, bx, bx, 0.0f, 0.0f, false);
    }
}

// Puts the body together from the builders below. Order matters around AddMirroredCopy: one-sided
// parts come before it, and walls that already run through both halves come after it.
void ZMeshOutline::RunRecipe(int style, const D3DXVECTOR3& b, bool companion, float decorationSize,
                             float decorationDensity, float revolveAngle)
{
    const float bx = b.x, bz = b.z;
    switch (style)
    {
    case StyleFrontFace:
        BuildCap(1.0f, 0.0f, nullptr);
        break;
    case StyleFlat:
        BuildCap(0.0f, 0.0f, nullptr);
        m_creator->AddMirroredCopy();
        break;
    case StyleSolid:
    case StyleInverted:
    case StyleSphered:
    case StyleSequinned:
    case StyleDiamonds:
        BuildCap(6.0f, 0.0f, nullptr);
        m_creator->AddMirroredCopy();
        BuildBand(6.0f, -6.0f, 0.0f, 0.0f, 0.0f, 0.0f, false);
        break;
    case StyleStraightBevel:
    case StyleSpikes:
    case StyleHairy:
        BuildStraightBevel(b);
        BevelSteps(b);
        break;
    case StyleRoundBevel:
        BuildRoundBevel(b);
        BevelSteps(b);
        break;
    case StyleTube:
        // A width of 0.1 is the least a tube gets, whereas the wireframe below builds nothing when
        // bx is not positive.
        BuildTubes(bx <= 0.1f ? 0.1f : bx, 0.0f, 8, false);
        break;
    case StyleWireframe:
        if (bx > 0.0f)
        {
            BuildTubes(bx, 6.0f, 4, true);
            BuildTubes(bx, -6.0f, 4, true);
            BuildStruts(bx, 6.0f);
        }
        break;
    case StyleRevolved:
        BuildRevolved(revolveAngle);
        break;
    case StyleComb:
        if (!companion)
        {
            BuildCap(6.0f, 0.0f, nullptr);
            m_creator->AddMirroredCopy();
            BuildBand(6.0f, -6.0f, 0.0f, 0.0f, 0.0f, 0.0f, false);
        }
        BuildComb(decorationDensity, decorationSize);
        break;
    case StyleInsideFlat:
        BuildCap(0.0f, bx, nullptr);
        m_creator->AddMirroredCopy();
        break;
    case StyleInside:
    case StyleInsideSphered:
        BuildCap(6.0f, bx, nullptr);
        m_creator->AddMirroredCopy();
        if (!companion)
            BuildBand(6.0f, -6.0f, bx, bx, 0.0f, 0.0f, false);
        // The short walls go from each cap towards the middle by the size of bz: with bz = -2 they
        // cover 6 to 4 and -4 to -6. They are also built for a companion, which skips the full
        // wall above.
        if (bz < 0.0f)
        {
            BuildBand(-6.0f - bz, -6.0f, bx, bx, 0.0f, 0.0f, false);
            BuildBand(6.0f, 6.0f + bz, bx, bx, 0.0f, 0.0f, false);
        }
        break;
    case StyleOutlineFlat:
        BuildRing(0.0f, bx);
        // BuildRing gives its faces a normal along +z, so they are turned before the mirrored copy
        // is made.
        m_creator->FlipFaces();
        m_creator->AddMirroredCopy();
        break;
    case StyleOutline:
    case StyleOutlineSphered:
        BuildRing(6.0f + bz, bx);
        m_creator->AddMirroredCopy();
        BuildBand(6.0f + bz, -6.0f - bz, 0.0f, 0.0f, 0.0f, 0.0f, false);
        // The outer wall stands on the outline itself and this inner one at inset bx, flipped to
        // face the opening. A companion has it only when bz is positive.
        if (!(companion && bz <= 0.0f))
            BuildBand(6.0f + bz, -6.0f - bz, bx, bx, 0.0f, 0.0f, true);
        break;
    case StyleOutlineStraightBevel:
    case StyleOutlineRoundBevel:
        if (style == StyleOutlineStraightBevel)
            BuildStraightBevel(b);
        else
            BuildRoundBevel(b);
        // There is no cap here: the bevel's inner rim at inset bx meets the inner wall directly.
        // With by = 2 and bz = 0 the outer wall runs from 4 to -4 and the inner one from 6 to -6.
        m_creator->AddMirroredCopy();
        BuildBand(6.0f - b.y + bz, -(6.0f - b.y + bz), 0.0f, 0.0f, 0.0f, 0.0f, false);
        if (!(companion && bz <= 0.0f))
            BuildBand(6.0f + bz, -6.0f - bz, bx, bx, 0.0f, 0.0f, true);
        break;
    default:
        // The pixel styles are built by their caller; unknown codes build nothing.
        break;
    }
}

// Triangulates the outline, drawn in by inset, and adds it as a flat face. The result goes through
// s_triangles, so each cap overwrites the triangles of the one before.
void ZMeshOutline::BuildCap(float z, float inset, const D3DXMATRIX* transform)
{
    if (!m_creator || m_edgeCount <= 0)
        return;
    // The inset is applied to a copy because the bands built later still read the original points
    // from s_edges.
    ZOutlineEdge* copy = new (std::nothrow) ZOutlineEdge[m_edgeCount];
    if (!copy)
        return;
    for (int i = 0; i < m_edgeCount; ++i)
    {
        copy[i] = s_edges[i];
        // Uses the same miter and sign as BuildBand, so a cap and a band of equal inset share
        // their border.
        copy[i].start = copy[i].start - copy[i].miterStart * inset;
    }
    int count = 0;
    const bool ok = ZTessellator::TriangulateContours(copy, m_edgeCount, s_triangles, count, kMaxTriangles);
    delete[] copy;
    m_triangleCount = count;
    if (!ok)
        return;
    for (int t = 0; t < m_triangleCount; ++t)
    {
        ZPolygon triangle;
        triangle.Assign(s_triangles[t]);
        for (int k = 0; k < triangle.count; ++k)
        {
            ZVertex& v = triangle.vertices[k];
            // The sign is turned here, unlike in BuildBand and BuildRing: a cap asked for at 6
            // lies at z = -6.
            v.position.z = -z;
            const D3DXVECTOR2 uv = TransformPoint2D(D3DXVECTOR2(v.position.x, v.position.y), m_textureMatrix);
            v.u = uv.x;
            v.v = uv.y;
            v.tangent = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        }
        // Comes after the texture coordinates are set, so they follow the flat outline and not the
        // transformed position.
        if (transform)
            triangle.Transform(*transform);
        m_creator->AddPolygon(triangle, &m_textureMatrix);
    }
}

// Builds a wall along every contour between two depths, each with its own inset and its own tilt
// of the normals. Equal insets give a straight wall, different ones a slope. A band without height
// adds nothing.
void ZMeshOutline::BuildBand(float z0, float z1, float inset0, float inset1, float angle0, float angle1, bool flip)
{
    if (!m_creator || IsNearlyZero(z0 - z1))
        return;
    // Bevels that stay on one side of z = 0 are mapped from x and y like the caps, so the texture
    // carries on across the rim. A wall through the middle would smear that way and is mapped by
    // length instead.
    const bool planar = (m_style == StyleStraightBevel || m_style == StyleRoundBevel) &&
                        ((z0 <= 0.0f && z1 <= 0.0f) || (z0 >= 0.0f && z1 >= 0.0f));
    const float c0 = std::cos(angle0), s0 = std::sin(angle0);
    const float c1 = std::cos(angle1), s1 = std::sin(angle1);
    for (int contour = 0;; ++contour)
    {
        const int first = FirstEdgeOfContour(contour);
        if (first < 0)
            break;
        // Distance walked along the contour, so the texture continues from edge to edge: edges of
        // length 3 and 4 cover 0 to 3 and 3 to 7 before the texture matrix. It starts again at 0
        // for each contour.
        float s = 0.0f;
        int k = first;
        // The bound stops the walk if the links never lead back to the first edge.
        for (int steps = 0; steps < m_edgeCount; ++steps)
        {
            const ZOutlineEdge& e = s_edges[k];
            const float len = DistanceVec2(e.start, e.end);
            // p0 and p1 are the start and end of the edge at z0; p2 and p3 are the same two at z1.
            ZVertex p0, p1, p2, p3;
            p0.position = D3DXVECTOR3(e.start.x, e.start.y, z0);
            p1.position = D3DXVECTOR3(e.end.x, e.end.y, z0);
            p3.position = D3DXVECTOR3(e.end.x, e.end.y, z1);
            p2.position = D3DXVECTOR3(e.start.x, e.start.y, z1);
            if (inset0 != 0.0f)
            {
                p0.position.x -= inset0 * e.miterStart.x;
                p0.position.y -= inset0 * e.miterStart.y;
                p1.position.x -= inset0 * e.miterEnd.x;
                p1.position.y -= inset0 * e.miterEnd.y;
            }
            if (inset1 != 0.0f)
            {
                p3.position.x -= inset1 * e.miterEnd.x;
                p3.position.y -= inset1 * e.miterEnd.y;
                p2.position.x -= inset1 * e.miterStart.x;
                p2.position.y -= inset1 * e.miterStart.y;
            }
            auto uvOf = [&](ZVertex& v, float x, float y) {
                const D3DXVECTOR2 uv = TransformPoint2D(D3DXVECTOR2(x, y), m_textureMatrix);
                v.u = uv.x;
                v.v = uv.y;
            };
            if (planar)
            {
                for (ZVertex* v : {&p0, &p1, &p2, &p3})
                    uvOf(*v, v->position.x, v->position.y);
            }
            else
            {
                uvOf(p0, s, z0);
                uvOf(p1, s + len, z0);
                uvOf(p3, s + len, z1);
                uvOf(p2, s, z1);
            }
            const D3DXVECTOR2& nS = e.smoothStart;
            const D3DXVECTOR2& nE = e.smoothEnd;
            // The angle tilts the smoothed normal out of the outline's plane: 0 leaves it flat,
            // and -45 degrees gives it a z of +0.71.
            p0.normal = D3DXVECTOR3(nS.x * c0, nS.y * c0, -s0);
            p1.normal = D3DXVECTOR3(nE.x * c0, nE.y * c0, -s0);
            p3.normal = D3DXVECTOR3(nE.x * c1, nE.y * c1, -s1);
            p2.normal = D3DXVECTOR3(nS.x * c1, nS.y * c1, -s1);
            if (planar)
            {
                for (ZVertex* v : {&p0, &p1, &p2, &p3})
                    v->tangent = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
            }
            else
            {
                // The normal turned back by 90 degrees, which is the direction of the edge: a
                // normal of (0, 1) gives a tangent of (1, 0).
                p0.tangent = p2.tangent = D3DXVECTOR3(nS.y, -nS.x, 0.0f);
                p1.tangent = p3.tangent = D3DXVECTOR3(nE.y, -nE.x, 0.0f);
            }
            // Normals and corner order are reversed together; changing one alone would light the
            // wall from the wrong side.
            if (flip)
            {
                for (ZVertex* v : {&p0, &p1, &p2, &p3})
                    v->normal = -v->normal;
                m_creator->AddPolygon(MakeQuadPolygon(p2, p3, p1, p0), &m_textureMatrix);
            }
            else
                m_creator->AddPolygon(MakeQuadPolygon(p0, p1, p3, p2), &m_textureMatrix);
            s += len;
            k = e.next;
            if (k == first || k < 0 || k >= m_edgeCount)
                break;
        }
    }
}

// One sloping band on the +z side, from inset b.x at the rim to the full outline. With b.x equal
// to b.y the angle is -45 degrees, which leans the normals towards +z.
void ZMeshOutline::BuildStraightBevel(const D3DXVECTOR3& b)
{
    const float angle = b.x == 0.0f ? 0.0f : -std::atan(b.y / b.x);
    BuildBand(6.0f + b.z, 6.0f - b.y + b.z, b.x, 0.0f, angle, angle, false);
}

// Approximates a quarter ellipse with n bands on the -z side. With bx = 3, by = 2 and bz = 0 it
// goes from z = -4 at no inset to z = -6 at inset 3.
void ZMeshOutline::BuildRoundBevel(const D3DXVECTOR3& b)
{
    const float bx = b.x, by = b.y, bz = b.z;
    const float raw = (bx + by) * 4.0f * 0.1f + 2.0f;
    // Larger bevels get more bands, between 2 and 6. With bx = by = 3, raw is 4.4 and gives 4
    // bands of 22.5 degrees each.
    int n = raw >= 6.0f ? 6 : raw <= 2.0f ? 2 : static_cast<int>(raw);
    auto zOf = [&](float a) { return by - 6.0f - bz - by * std::sin(a); };
    for (int i = 0; i < n; ++i)
    {
        const float a0 = static_cast<float>(i) * kPi / (2.0f * static_cast<float>(n));
        const float a1 = static_cast<float>(i + 1) * kPi / (2.0f * static_cast<float>(n));
        BuildBand(zOf(a0), zOf(a1), bx * (1.0f - std::cos(a0)), bx * (1.0f - std::cos(a1)), a0, a1, false);
    }
}

// Lays a flat strip between the outline and its inset copy, one quad per edge. Neighbouring quads
// close up because the miters on both sides of a corner are equal, which Validate has checked.
void ZMeshOutline::BuildRing(float z, float width)
{
    if (!m_creator)
        return;
    for (int i = 0; i < m_edgeCount; ++i)
    {
        const ZOutlineEdge& e = s_edges[i];
        const D3DXVECTOR2 corners[4] = {e.start - e.miterStart * width, e.end - e.miterEnd * width, e.end, e.start};
        ZVertex v[4];
        for (int k = 0; k < 4; ++k)
        {
            v[k].position = D3DXVECTOR3(corners[k].x, corners[k].y, z);
            v[k].normal = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
            const D3DXVECTOR2 uv = TransformPoint2D(corners[k], m_textureMatrix);
            v[k].u = uv.x;
            v[k].v = uv.y;
            v[k].tangent = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        }
        m_creator->AddPolygon(MakeQuadPolygon(v[0], v[1], v[2], v[3]), &m_textureMatrix);
    }
}
