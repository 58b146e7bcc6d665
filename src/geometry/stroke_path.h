#pragma once
// ZStrokePath: the strokes of a sketch drawing as up to 4000 linked points, read by
// the sketch reader, normalised to 200 units, and turned into tubes for the part of
// the drawing between two progress fractions.
#include <cstdint>

#include "foundation/zstring.h"
#include "geometry/eps_reader.h"

class ID3DXMesh;
struct IDirect3DDevice9;

// How a point belongs to its stroke.
enum StrokeLink : std::int32_t
{
    StrokeStart = -1,
    StrokeContinue = 0,
    StrokeEnd = 1,
};

struct ZStrokePoint
{
    float x, y, z;
    std::int32_t link;  // StrokeLink
};

class ZStrokePath : public ZStrokeTarget
{
public:
    static constexpr int kMaxPoints = 4000;

    ZStrokePath();
    ~ZStrokePath() override;
    ZStrokePath(const ZStrokePath&) = delete;
    ZStrokePath& operator=(const ZStrokePath&) = delete;

    // Ends the current stroke at the last point (if any) and starts a new one at (x, y).
    void MoveTo(float x, float y) override;
    void LineTo(float x, float y) override;
    int GetPointCount() const override { return m_count; }
    const ZStrokePoint& GetPoint(int i) const { return m_points[i]; }

    // Reads a sketch drawing at the Quality setting, smooths the seams of closed
    // strokes and scales the drawing to 200 units about the origin.
    bool LoadStrokes(const ZString& path);
    // Tubes of the given radius along the points from start fraction to end fraction
    // of the list; null when that range is empty.
    ID3DXMesh* BuildStrokeMesh(IDirect3DDevice9* device, float radius, int quality, float endFraction,
                               float startFraction) const;

private:
    void Append(float x, float y, StrokeLink link);
    // A stroke of a single point: a moveto that no lineto followed.
    bool IsLonePoint(int i) const;
    void CloseStrokes();
    void Normalise();

    int m_count = 0;
    ZStrokePoint* m_points = nullptr;
};
