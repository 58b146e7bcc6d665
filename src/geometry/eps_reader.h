#pragma once
// Readers of the small subset of Encapsulated PostScript the system understands: path
// operators written one per line, the operator as the last token.
#include "foundation/zstring.h"
#include "platform/d3dx/d3dx_math.h"

class ZMeshOutline;

// Up to three spellings of one operator; "???" fills an unused place.
struct EpsKeyword
{
    const char16_t* spellings[3];
};

extern const EpsKeyword kEpsMoveTo;
extern const EpsKeyword kEpsLineTo;
extern const EpsKeyword kEpsRLineTo;
extern const EpsKeyword kEpsCurveTo;
extern const EpsKeyword kEpsRCurveTo;
extern const EpsKeyword kEpsFill;
extern const EpsKeyword kEpsStroke;
extern const EpsKeyword kEpsConcat;

// Where the sketch reader puts its points (the stroke path of the sketch layer).
class ZStrokeTarget
{
public:
    virtual ~ZStrokeTarget() = default;
    virtual void MoveTo(float x, float y) = 0;
    virtual void LineTo(float x, float y) = 0;
    virtual int GetPointCount() const = 0;
};

// The creator line a sketch must carry, and the program's web address in the refusal.
extern const char16_t* const kSketchCreator;      // "Farrowmoor Software Pentravelli"
extern const char16_t* const kSketchProgramLink;

bool MatchEpsKeyword(const EpsKeyword& keyword, const ZString& token);
int BezierStepCount(int quality);
// de Casteljau: the point at t of the Bezier curve of degree n on points[first .. first + n].
D3DXVECTOR2 BezierPoint(const D3DXVECTOR2* points, int first, int degree, float t);

// The filled paths of a drawing as outline edges; "BACKUP.EPS" is a built-in square.
bool ReadEpsOutline(const ZString& path, ZMeshOutline* outline, int quality);
// Every path of a sketch drawing; only drawings of the system's own drawing program.
bool ReadEpsStrokes(const ZString& path, ZStrokeTarget* strokes, int quality);
