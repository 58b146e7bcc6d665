/*
 * Turns a string into one indexed triangle mesh, glyph by glyph along a moving pen. AddGlyph feeds
 * each outline to GLU, whose callbacks gather point indices in a Tessellation; SplitTJunctions
 * repairs that triangle list, and a Builder writes it out as two caps and adds a wall per outline
 * edge. One Builder serves the whole text, so its vertex limit counts across glyphs. A glyph that
 * fails ends the build and leaves what was written so far in the output.
 */
#include "platform/d3dx/text_mesh.h"

#include "platform/d3dx/gdi_font.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace zplat {
namespace {

struct Point2 {
    double x, y;
};

// Collects the tessellator's triangles as indices into a growing point list.
struct Tessellation {
    std::deque<std::array<double, 3>> points;  // stable addresses for GLU
    std::vector<int> triangles;
    bool failed = false;
};

void OnBegin(GLenum, void*) {}
void OnEdgeFlag(GLboolean, void*) {}  // its presence makes GLU emit plain triangles
void OnEnd(void*) {}

// The vertex pointer is not an address but an index into points, cast by AddGlyph or OnCombine.
// Three calls in a row make one triangle.
void OnVertex(void* vertex, void* user)
{
    auto* t = static_cast<Tessellation*>(user);
    t->triangles.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(vertex)));
}

// GLU calls this where contours cross and it needs a vertex of its own. The point goes at the end
// of the list, so earlier indices stay valid, and its index returns through out to reappear in
// OnVertex.
void OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user)
{
    auto* t = static_cast<Tessellation*>(user);
    t->points.push_back({coords[0], coords[1], 0.0});
    *out = reinterpret_cast<void*>(static_cast<std::intptr_t>(t->points.size() - 1));
}

void OnError(GLenum, void* user)
{
    static_cast<Tessellation*>(user)->failed = true;
}

// Shoelace formula: positive when the contour runs counter-clockwise with y up, negative when
// clockwise, 0 when empty. The square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1.
double SignedArea(const std::vector<Point2>& c)
{
    double a = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Point2& p = c[i];
        const Point2& q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

struct Builder {
    TextMeshData& out;
    bool overflow = false;

    int Add(double x, double y, double z, double nx, double ny, double nz)
    {
        // The highest index handed out is 65534, which fits the 16-bit list. Past that, 0 is only
        // a placeholder: overflow stays set, Triangle adds nothing more and AddGlyph returns
        // false.
        if (out.vertices.size() >= 65535) {
            overflow = true;
            return 0;
        }
        out.vertices.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                                static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz)});
        return static_cast<int>(out.vertices.size() - 1);
    }

    // A triangle whose front face (clockwise as seen) looks along the normal n.
    void Triangle(int a, int b, int c, double nx, double ny, double nz)
    {
        if (overflow)
            return;
        const TextMeshVertex& A = out.vertices[a];
        const TextMeshVertex& B = out.vertices[b];
        const TextMeshVertex& C = out.vertices[c];
        double ux = B.x - A.x, uy = B.y - A.y, uz = B.z - A.z;
        double vx = C.x - A.x, vy = C.y - A.y, vz = C.z - A.z;
        double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
        // Corners may come in either order. For (0,0), (0,1), (1,0) with n along +z the product is
        // -1, so b and c change places.
        if (cx * nx + cy * ny + cz * nz < 0)
            std::swap(b, c);
        out.indices.push_back(static_cast<std::uint16_t>(a));
        out.indices.push_back(static_cast<std::uint16_t>(b));
        out.indices.push_back(static_cast<std::uint16_t>(c));
    }
};

// GLU leaves a vertex lying on the long edge of a neighbouring triangle where
// outline points are collinear (a T-junction). Such a cap does not rebuild its
// outline from cancelling edges, so every triangle with a cap vertex inside one
// of its edges is split there until none is left.
void SplitTJunctions(const std::deque<std::array<double, 3>>& stablePoints, std::vector<int>& triangles)
{
    // The search below reads points far more often than a deque reads them quickly.
    const std::vector<std::array<double, 3>> points(stablePoints.begin(), stablePoints.end());
    // The points in use, once each: sorted by index to drop duplicates, then by x for the binary
    // search below.
    std::vector<int> used(triangles.begin(), triangles.end());
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    std::sort(used.begin(), used.end(), [&](int a, int b) { return points[a][0] < points[b][0]; });

    // GLU also emits zero-area triangles along such lines; they cover nothing and
    // are dropped before the long edges are split.
    std::vector<std::array<int, 3>> work;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const auto& A = points[triangles[i]];
        const auto& B = points[triangles[i + 1]];
        const auto& C = points[triangles[i + 2]];
        const double ux = B[0] - A[0], uy = B[1] - A[1], vx = C[0] - A[0], vy = C[1] - A[1];
        const double cross = ux * vy - uy * vx;
        const double scale = std::max({ux * ux + uy * uy, vx * vx + vy * vy, 1e-300});
        // Both sides grow with the fourth power of length, so glyph size does not matter. Edges
        // (1, 0) and (0.5, 0.000001) give a cross product of 1e-6, squared 1e-12, and the triangle
        // is dropped.
        if (cross * cross <= 1e-10 * scale * scale)
            continue;
        work.push_back({triangles[i], triangles[i + 1], triangles[i + 2]});
    }
    std::vector<int> done;
    done.reserve(triangles.size());
    // Bounds the number of splits so that the loop must end. At zero, the triangles still waiting
    // move to done unsplit.
    std::size_t guard = work.size() * 4 + 4096;  // every split consumes a vertex of an edge
    while (!work.empty()) {
        const std::array<int, 3> t = work.back();
        work.pop_back();
        bool split = false;
        for (int e = 0; e < 3 && !split && guard > 0; ++e) {
            const int a = t[e], b = t[(e + 1) % 3], c = t[(e + 2) % 3];
            const double ax = points[a][0], ay = points[a][1];
            const double dx = points[b][0] - ax, dy = points[b][1] - ay;
            const double length2 = dx * dx + dy * dy;
            if (length2 == 0)
                continue;
            // Only points in the edge's x range can lie on it. The margin keeps a vertical edge,
            // whose range has no width, from missing points through rounding.
            const double lo = std::min(ax, points[b][0]) - 1e-9, hi = std::max(ax, points[b][0]) + 1e-9;
            auto it = std::lower_bound(used.begin(), used.end(), lo,
                                       [&](int v, double x) { return points[v][0] < x; });
            for (; it != used.end() && points[*it][0] <= hi; ++it) {
                const int p = *it;
                if (p == a || p == b || p == c)
                    continue;
                // along runs from 0 at a to 1 at b. For the edge (0,0) to (2,0) and p at (1,0),
                // cross is 0 and along is 2/4 = 0.5, so the edge is split. Leaving out the ends
                // rejects a point that shares its place with a or b under another index.
                const double px = points[p][0] - ax, py = points[p][1] - ay;
                const double cross = dx * py - dy * px;
                const double along = (dx * px + dy * py) / length2;
                // Off the line by more than 1e-5 of the edge's length: not on it.
                if (cross * cross > 1e-10 * length2 * length2 || along <= 1e-9 || along >= 1 - 1e-9)
                    continue;
                // Both halves keep the winding of t and go back on the stack, as their edges may
                // hold further points.
                work.push_back({a, p, c});
                work.push_back({p, b, c});
                split = true;
                --guard;
                break;
            }
        }
        if (!split)
            done.insert(done.end(), t.begin(), t.end());
    }
    triangles.swap(done);
}

// Adds the caps and walls of one glyph. A plain square costs 4 vertices per cap and 4 per wall, 24
// in all, and 2 triangles for each of its 6 faces, 12 in all.
bool AddGlyph(const FontGlyphOutline& glyph, double penX, double extrusion, Builder& builder)
{
    std::vector<std::vector<Point2>> contours;
    for (const auto& c : glyph.contours) {
        std::vector<Point2> points;
        for (const auto& p : c.points)
            points.push_back({p.x + penX, p.y});
        contours.push_back(std::move(points));
    }
    // A blank glyph counts as success, and BuildTextMesh still moves the pen by its advance.
    if (contours.empty())
        return true;

    Tessellation tess;
    GLUtesselator* tessellator = gluNewTess();
    if (!tessellator)
        return false;
    gluTessCallback(tessellator, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(OnBegin));
    gluTessCallback(tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(OnVertex));
    gluTessCallback(tessellator, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(OnEdgeFlag));
    gluTessCallback(tessellator, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(OnEnd));
    gluTessCallback(tessellator, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(OnCombine));
    gluTessCallback(tessellator, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(OnError));
    gluTessProperty(tessellator, GLU_TESS_WINDING_RULE,
                    glyph.evenOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tessellator, 0, 0, 1);
    gluTessBeginPolygon(tessellator, &tess);
    for (const auto& contour : contours) {
        gluTessBeginContour(tessellator);
        for (const Point2& p : contour) {
            tess.points.push_back({p.x, p.y, 0.0});
            auto index = static_cast<std::intptr_t>(tess.points.size() - 1);
            gluTessVertex(tessellator, tess.points.back().data(), reinterpret_cast<void*>(index));
        }
        gluTessEndContour(tessellator);
    }
    gluTessEndPolygon(tessellator);
    // Deleted before the result is checked, so the failure return does not leak it.
    gluDeleteTess(tessellator);
    if (tess.failed || tess.triangles.size() % 3 != 0)
        return false;
    SplitTJunctions(tess.points, tess.triangles);

    // Caps: shared vertices within each cap, so its triangulation stays conforming.
    for (int cap = 0; cap < 2; ++cap) {
        double z = cap == 0 ? 0.0 : -extrusion;
        double nz = cap == 0 ? 1.0 : -1.0;
        // Mesh vertex of each tessellation point, -1 until first used. Each cap needs its own map
        // because z and the normal differ.
        std::vector<int> map(tess.points.size(), -1);
        for (std::size_t i = 0; i + 2 < tess.triangles.size(); i += 3) {
            int idx[3];
            for (int k = 0; k < 3; ++k) {
                int p = tess.triangles[i + k];
                if (map[p] < 0)
                    map[p] = builder.Add(tess.points[p][0], tess.points[p][1], z, 0, 0, nz);
                idx[k] = map[p];
            }
            builder.Triangle(idx[0], idx[1], idx[2], 0, 0, nz);
        }
    }

    // Walls: the filled side of every edge is the side the largest contour keeps inside.
    std::size_t largest = 0;
    for (std::size_t i = 1; i < contours.size(); ++i)
        if (std::abs(SignedArea(contours[i])) > std::abs(SignedArea(contours[largest])))
            largest = i;
    // A clockwise outline has its fill on the right of each edge, and so does a hole that runs the
    // other way. An upward edge then gets the normal (-1, 0), pointing away from the fill.
    bool fillOnRight = SignedArea(contours[largest]) < 0;
    for (const auto& contour : contours) {
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const Point2& p = contour[i];
            const Point2& q = contour[(i + 1) % contour.size()];
            double dx = q.x - p.x, dy = q.y - p.y;
            double length = std::sqrt(dx * dx + dy * dy);
            // Repeated points, such as a last point equal to the first, give an edge with no
            // direction to divide by.
            if (length == 0)
                continue;
            double nx = fillOnRight ? -dy / length : dy / length;
            double ny = fillOnRight ? dx / length : -dx / length;
            // Each wall has four vertices of its own, since sharing them with a cap or the next
            // wall would force one normal on two faces.
            int a = builder.Add(p.x, p.y, 0, nx, ny, 0);
            int b = builder.Add(q.x, q.y, 0, nx, ny, 0);
            int c = builder.Add(q.x, q.y, -extrusion, nx, ny, 0);
            int d = builder.Add(p.x, p.y, -extrusion, nx, ny, 0);
            builder.Triangle(a, b, c, nx, ny, 0);
            builder.Triangle(a, c, d, nx, ny, 0);
        }
    }
    return !builder.overflow;
}

}  // namespace

bool BuildTextMesh(const GdiFont& font, const char16_t* text, float deviation, float extrusion, TextMeshData& out)
{
    // Cleared before the null test, so a null text leaves an empty mesh, not the caller's old one.
    out = TextMeshData();
    if (!text)
        return false;
    Builder builder{out};
    double penX = 0;
    for (const char16_t* p = text; *p; ++p) {
        FontGlyphOutline glyph;
        font.GlyphOutline(*p, deviation, glyph);
        if (!AddGlyph(glyph, penX, extrusion, builder))
            return false;
        penX += glyph.advance;
    }
    return true;
}

}  // namespace zplat
