/*
 * Collects a drawing's strokes in one fixed-size array of linked points and turns a range of them
 * into tubes. LoadStrokes has to come first: it empties the array, passes this object to the
 * reader as the target for MoveTo and LineTo, then ends the last stroke, adjusts closed seams and
 * rescales. BuildStrokeMesh only reads the points, so it can be called again with other fractions.
 * The link of each point is what keeps separate strokes from being joined.
 */
#include "geometry/stroke_path.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geometry/geometry_maths.h"
#include "geometry/pipe_builder.h"
#include "geometry/quality_setting.h"

namespace
{
// Coordinates beyond this are cut: a damaged file must not turn the drawing's box
// (and so every scaled point) into infinities.
constexpr float kMaxCoordinate = 1.0e7f;

// The finite test must come first, since std::clamp would pass a NaN through.
float SaneCoordinate(float v)
{
    if (!std::isfinite(v))
        return 0.0f;
    return std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
}

D3DXVECTOR3 Position(const ZStrokePoint& p) { return D3DXVECTOR3(p.x, p.y, p.z); }
}  // namespace

ZStrokePath::ZStrokePath() : m_points(new (std::nothrow) ZStrokePoint[kMaxPoints]) {}

ZStrokePath::~ZStrokePath() { delete[] m_points; }

// Points beyond kMaxPoints, or without an array, are dropped silently, so a long drawing is cut
// off at its end.
void ZStrokePath::Append(float x, float y, StrokeLink link)
{
    if (!m_points || m_count >= kMaxPoints)
        return;
    m_points[m_count++] = ZStrokePoint{SaneCoordinate(x), SaneCoordinate(y), 0.0f, link};
}

// The previous point is relabelled here because LineTo cannot know that it adds a stroke's last
// point. Move, line, move, line gives the links -1, 1, -1, 0, and LoadStrokes turns the final 0
// into 1.
void ZStrokePath::MoveTo(float x, float y)
{
    if (m_points && m_count > 0)
        m_points[m_count - 1].link = StrokeEnd;
    Append(x, y, StrokeStart);
}

void ZStrokePath::LineTo(float x, float y) { Append(x, y, StrokeContinue); }

bool ZStrokePath::IsLonePoint(int i) const
{
    // MoveTo marks the point before a new stroke as its end, so a moveto followed by
    // another moveto is an end whose predecessor is an end too.
    return m_points[i].link == StrokeEnd && (i == 0 || m_points[i - 1].link == StrokeEnd);
}

// Where a stroke ends on its own start, both ends move to the midpoint of their inner neighbours.
// A square from (0, 0) through (10, 0), (10, 10) and (0, 10) back to (0, 0) gets both ends at (5,
// 5).
void ZStrokePath::CloseStrokes()
{
    int s = 0;
    for (int i = 1; i < m_count; ++i)
    {
        ZStrokePoint& p = m_points[i];
        // A lone point has the link of an end but is a stroke of its own, so it also resets s.
        if (p.link == StrokeStart || IsLonePoint(i))
            s = i;
        else if (p.link == StrokeEnd && i - s > 1 && IsNearlyEqualVec3(Position(p), Position(m_points[s])))
        {
            ZStrokePoint& first = m_points[s];
            first.x = (m_points[s + 1].x + m_points[i - 1].x) / 2.0f;
            first.y = (m_points[s + 1].y + m_points[i - 1].y) / 2.0f;
            first.z = (m_points[s + 1].z + m_points[i - 1].z) / 2.0f;
            p.x = first.x;
            p.y = first.y;
            p.z = first.z;
        }
    }
}

// Needs at least one point, as the box starts from m_points[0].
void ZStrokePath::Normalise()
{
    ZBox box;
    box.InitFromPoint(Position(m_points[0]));
    for (int i = 1; i < m_count; ++i)
        box.Extend(Position(m_points[i]));
    const float m = std::max({box.maxX - box.minX, box.maxY - box.minY, box.maxZ - box.minZ});
    // With all points in one place there is no size to scale by, so they stay where they are and
    // the division by zero is avoided.
    if (!(m > 0.0f))
        return;
    const D3DXVECTOR3 centre = box.GetCenter();
    // One factor for all axes keeps the proportions: a drawing of 400 by 100 is scaled by 0.5 to
    // 200 by 50.
    const float scale = 200.0f / m;
    for (int i = 0; i < m_count; ++i)
    {
        ZStrokePoint& p = m_points[i];
        p.x = (p.x - centre.x) * scale;
        p.y = (p.y - centre.y) * scale;
        p.z = (p.z - centre.z) * scale;
    }
}

bool ZStrokePath::LoadStrokes(const ZString& path)
{
    delete[] m_points;
    m_points = new (std::nothrow) ZStrokePoint[kMaxPoints];
    m_count = 0;
    if (!m_points || !ReadEpsStrokes(path, this, GetGeometryQualitySetting()))
        return false;
    m_points[m_count - 1].link = StrokeEnd;
    // Runs before Normalise so that the box is measured with the moved seam points.
    CloseStrokes();
    Normalise();
    return true;
}

ID3DXMesh* ZStrokePath::BuildStrokeMesh(IDirect3DDevice9* device, float radius, int quality, float endFraction,
                                        float startFraction) const
{
    if (!m_points || m_count <= 0 || !(endFraction > 0.0f))
        return nullptr;
    endFraction = std::min(endFraction, 1.0f);
    if (startFraction >= 1.0f)
        return nullptr;
    if (!(startFraction >= 0.0f))
        startFraction = 0.0f;  // also NaN
    // Fractions count points in the list, not length along the strokes. With 100 points, 0.25 to
    // 0.5 gives first = 25 and last = 50, and last itself is not drawn.
    const int last = static_cast<int>(std::trunc(static_cast<float>(m_count) * endFraction));
    int first = static_cast<int>(std::trunc(static_cast<float>(m_count) * startFraction));
    // The first segment below is drawn without a look at how its points are linked, so starting on
    // a stroke's end would lay a tube across the gap to the next stroke.
    while (first < last && m_points[first].link == StrokeEnd)
        ++first;
    if (first >= last)
        return nullptr;
    ZPipeBuilder pipes(quality);
    if (!pipes.IsValid())
        return nullptr;
    if (!std::isfinite(radius))
        radius = 0.0f;
    for (int k = first + 1; k < last; ++k)
    {
        const ZStrokePoint& point = m_points[k];
        const D3DXVECTOR3 P = Position(m_points[k - 1]);
        const D3DXVECTOR3 Q = Position(point);
        const int previousLink = m_points[k - 1].link;
        // A tube opens at a stroke's start or where the range cuts into one. It may have to close
        // on the same segment, when the stroke has two points or the range ends here.
        if (previousLink == StrokeStart || k == first + 1)
        {
            pipes.AddStartSegment(P, Q, radius);
            if (point.link == StrokeEnd || k == last - 1)
                pipes.AddEndSegment(P, Q, radius);
            else
                pipes.AddJoinedSegment(P, Q, radius);
        }
        else if (point.link == StrokeEnd)
        {
            // A lone moveto after a finished stroke is no segment of it.
            if (!IsLonePoint(k))
                pipes.AddEndSegment(P, Q, radius);
        }
        else if (point.link == StrokeContinue)
        {
            if (k == last - 1)
                pipes.AddEndSegment(P, Q, radius);
            else
                pipes.AddJoinedSegment(P, Q, radius);
        }
        // StrokeStart: a new stroke begins, no tube between strokes.
    }
    return pipes.CreateMesh(device);
}
