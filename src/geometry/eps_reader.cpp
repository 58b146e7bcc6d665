/*
 * Reads EPS text line by line, choosing the operator by the number of tokens and the word in last
 * place, and flattens curves into short straight pieces. ReadEpsOutline collects filled shapes as
 * transformed edges and goes over each stretch twice: first to find its fill, then from the saved
 * position to add its edges. ReadEpsStrokes needs one pass and hands moves and lines to its target
 * in file coordinates. Both resolve the path through LookupGeometryCachePath but name the original
 * one in messages.
 */
#include "geometry/eps_reader.h"

#include "foundation/message_box.h"
#include "foundation/text_table_file.h"
#include "geometry/cache_lookup.h"
#include "geometry/geometry_maths.h"
#include "geometry/mesh_outline.h"

// Spellings are compared with their case, which matters: "L" and "C" take absolute coordinates,
// "l" and "c" relative ones.
const EpsKeyword kEpsMoveTo = {{u"m", u"moveto", u"M"}};
const EpsKeyword kEpsLineTo = {{u"L", u"lineto", u"???"}};
const EpsKeyword kEpsRLineTo = {{u"l", u"rlineto", u"???"}};
const EpsKeyword kEpsCurveTo = {{u"C", u"curveto", u"???"}};
const EpsKeyword kEpsRCurveTo = {{u"c", u"rcurveto", u"???"}};
const EpsKeyword kEpsFill = {{u"f", u"fill", u"F"}};
const EpsKeyword kEpsStroke = {{u"s", u"stroke", u"S"}};
const EpsKeyword kEpsConcat = {{u"CT", u"concat", u"???"}};

const char16_t* const kSketchCreator = u"Farrowmoor Software Pentravelli";
const char16_t* const kSketchProgramLink = u"https://www.farrowmoor.example/pentravelli/";

bool MatchEpsKeyword(const EpsKeyword& keyword, const ZString& token)
{
    for (const char16_t* spelling : keyword.spellings)
        if (token.isEqual(ZString(spelling)))
            return true;
    return false;
}

// The number of straight pieces per curve; a quality other than 0 or 1 gets the finest, 8.
int BezierStepCount(int quality)
{
    if (quality == 0)
        return 2;
    if (quality == 1)
        return 6;
    return 8;
}

// Blends two curves of one degree less, down to straight lines, and reads points[first] to
// points[first + degree]. For x values 0, 4, 8, 8 at t = 0.5 the lines give 2, 6, 8, the next
// level 4, 7, and the result is 5.5.
D3DXVECTOR2 BezierPoint(const D3DXVECTOR2* points, int first, int degree, float t)
{
    if (degree <= 1)
        return points[first] * (1.0f - t) + points[first + 1] * t;
    const D3DXVECTOR2 a = BezierPoint(points, first, degree - 1, t);
    const D3DXVECTOR2 b = BezierPoint(points, first + 1, degree - 1, t);
    return a * (1.0f - t) + b * t;
}

namespace
{
// Names the file as the user gave it (with slashes), never the cache copy it was read from.
void ReportUnopenable(const ZString& given)
{
    ZString path = given;
    path.ReplaceAll(ZString(u"\\"), ZString(u"/"));
    ZString text(u"Can't open the file \"");
    text.Append(path);
    text.Append(u"\".");
    ShowMessage(text, 0);
}

D3DXVECTOR2 Point(const ZTextTableFile& file, int i)
{
    return D3DXVECTOR2(file.GetFloat(i), file.GetFloat(i + 1));
}

float ConcatOperand(const ZTextTableFile& file, int i)
{
    // Brackets may be attached to the numbers, as in "[1", and would spoil the conversion.
    ZString token = file.GetString(i);
    token.RemoveChar(u'[');
    token.RemoveChar(u']');
    return token.ToFloat();
}

// The operands of a concat line multiplied onto the current transform: a point (x, y)
// first becomes (a x + c y + e, b x + d y + f), then goes through the old transform.
D3DXMATRIX ConcatMatrix(const ZTextTableFile& file, const D3DXMATRIX& current)
{
    const float a = ConcatOperand(file, 0), b = ConcatOperand(file, 1), c = ConcatOperand(file, 2);
    const float d = ConcatOperand(file, 3), e = ConcatOperand(file, 4), f = ConcatOperand(file, 5);
    // The offsets sit in the last row, as row vectors need: operands 2 0 0 2 10 0 take (1, 1) to
    // (12, 2).
    const D3DXMATRIX step(a, b, 0.0f, 0.0f, c, d, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, e, f, 0.0f, 1.0f);
    return step * current;
}

// The control points of a curve line, relative ones offset by the current point.
void CurvePoints(const ZTextTableFile& file, const D3DXVECTOR2& current, bool relative, D3DXVECTOR2 out[4])
{
    out[0] = current;
    for (int k = 0; k < 3; ++k)
    {
        // Tokens 0 to 5 hold the three points in pairs. Relative ones are all measured from the
        // start of the curve, not from one another.
        out[k + 1] = Point(file, 2 * k);
        if (relative)
            out[k + 1] += current;
    }
}
}  // namespace

bool ReadEpsOutline(const ZString& pathIn, ZMeshOutline* outline, int quality)
{
    if (pathIn.isEmpty() || !outline)
        return false;
    // This name stands for a built-in square from -1 to 1 and opens no file. The fifth point
    // repeats the first to close it.
    if (pathIn.isEqual(ZString(u"BACKUP.EPS")))
    {
        const D3DXVECTOR2 p[5] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
        bool ok = true;
        // AddEdge stands before "&& ok" so that the remaining edges are still tried after one
        // fails.
        for (int i = 0; i < 4; ++i)
            ok = outline->AddEdge(p[i], p[i + 1]) && ok;
        return ok;
    }
    const ZString path = LookupGeometryCachePath(pathIn);
    ZTextTableFile file(path, false);
    if (path.isEmpty() || !file.IsOpen())
    {
        ReportUnopenable(pathIn);
        return false;
    }

    bool ok = true;
    D3DXMATRIX m = MatrixIdentity();
    std::int64_t saved = 0;
    // The transform in force at the saved position: lines read again must not apply their concat twice.
    D3DXMATRIX savedMatrix = m;
    // False while looking for the next fill, true while reading the same lines again to add their
    // edges.
    bool collecting = false;
    D3DXVECTOR2 current(0.0f, 0.0f);
    const int steps = BezierStepCount(quality);
    // Both ends go through the transform in force now. A failure only sets the flag; the loop
    // returns at the next line, or the final return reports it.
    auto addEdge = [&](const D3DXVECTOR2& from, const D3DXVECTOR2& to) {
        if (!outline->AddEdge(TransformPoint2D(from, m), TransformPoint2D(to, m)))
            ok = false;
    };

    while (file.ReadLine())
    {
        if (!ok)
            return false;
        const int count = file.GetTokenCount();
        if (count == 1)
        {
            const ZString token = file.GetString(0);
            if (token.isEqualNoCase(ZString(u"%%EOF")))
                break;
            // Meeting a fill switches the pass. With saved at 0 and a fill ending at 500, the
            // first meeting seeks back to 0 and starts collecting; the second stops, and 500
            // becomes the start of the next search.
            if (MatchEpsKeyword(kEpsFill, token))
            {
                if (collecting)
                {
                    collecting = false;
                    const std::int64_t position = file.Tell();
                    // Every pass must move forward, or a fill would be read again for ever.
                    if (position <= saved)
                        break;
                    saved = position;
                    savedMatrix = m;
                }
                else
                {
                    collecting = true;
                    file.Seek(saved);
                    m = savedMatrix;
                }
            }
        }
        else if (count == 2)
        {
            // A stroked path must not join the next fill, so the restart point moves past it,
            // together with its transform. Only a two-token line with the stroke word second
            // counts.
            if (MatchEpsKeyword(kEpsStroke, file.GetString(1)))
            {
                saved = file.Tell();
                savedMatrix = m;
            }
        }
        else if (count == 3)
        {
            // Moves are followed in both passes, but lines and curves only while collecting;
            // otherwise each edge would be added twice.
            const ZString op = file.GetString(2);
            if (MatchEpsKeyword(kEpsMoveTo, op))
                current = Point(file, 0);
            else if (collecting && (MatchEpsKeyword(kEpsLineTo, op) || MatchEpsKeyword(kEpsRLineTo, op)))
            {
                D3DXVECTOR2 p = Point(file, 0);
                if (MatchEpsKeyword(kEpsRLineTo, op))
                    p += current;
                addEdge(current, p);
                current = p;
            }
        }
        else if (count == 7)
        {
            const ZString op = file.GetString(6);
            // Applied in both passes, which is why the seek back also restores the matrix.
            if (MatchEpsKeyword(kEpsConcat, op))
                m = ConcatMatrix(file, m);
            else if (collecting && (MatchEpsKeyword(kEpsCurveTo, op) || MatchEpsKeyword(kEpsRCurveTo, op)))
            {
                D3DXVECTOR2 p[4];
                CurvePoints(file, current, MatchEpsKeyword(kEpsRCurveTo, op), p);
                D3DXVECTOR2 previous = p[0];
                for (int i = 1; i <= steps; ++i)
                {
                    // Step 0 is the current point, so i starts at 1. The last t is exactly 1, so
                    // the pieces end on p[3]: with two steps, t is 0.5 and then 1.
                    const D3DXVECTOR2 next = BezierPoint(p, 0, 3, static_cast<float>(i) / static_cast<float>(steps));
                    addEdge(previous, next);
                    previous = next;
                }
                current = p[3];
            }
        }
    }
    return ok && outline->GetEdgeCount() > 0;
}

// Takes absolute moves, lines and curves only; concat and relative operators are passed over. The
// target is filled while reading, so it may hold points even when the result is false.
bool ReadEpsStrokes(const ZString& pathIn, ZStrokeTarget* strokes, int quality)
{
    if (pathIn.isEmpty() || !strokes)
        return false;
    const ZString path = LookupGeometryCachePath(pathIn);
    ZTextTableFile file(path, false);
    if (path.isEmpty() || !file.IsOpen())
    {
        ReportUnopenable(pathIn);
        return false;
    }
    ZString creator;
    D3DXVECTOR2 current(0.0f, 0.0f);
    const int steps = BezierStepCount(quality);
    while (file.ReadLine())
    {
        const int count = file.GetTokenCount();
        // Joins the three words after the tag with single spaces, to compare with kSketchCreator;
        // further words on the line are ignored.
        if (count >= 1 && file.GetString(0).isEqual(ZString(u"%%Creator:")))
        {
            creator = file.GetString(1);
            creator.Append(u" ");
            creator.Append(file.GetString(2));
            creator.Append(u" ");
            creator.Append(file.GetString(3));
        }
        else if (count == 3 && MatchEpsKeyword(kEpsMoveTo, file.GetString(2)))
        {
            current = Point(file, 0);
            strokes->MoveTo(current.x, current.y);
        }
        else if (count == 3 && MatchEpsKeyword(kEpsLineTo, file.GetString(2)))
        {
            current = Point(file, 0);
            strokes->LineTo(current.x, current.y);
        }
        else if (count == 7 && MatchEpsKeyword(kEpsCurveTo, file.GetString(6)))
        {
            D3DXVECTOR2 p[4];
            CurvePoints(file, current, false, p);
            // Sends only the end of each piece, since the target draws on from its last point.
            for (int i = 1; i <= steps; ++i)
            {
                const D3DXVECTOR2 next = BezierPoint(p, 0, 3, static_cast<float>(i) / static_cast<float>(steps));
                strokes->LineTo(next.x, next.y);
            }
            current = p[3];
        }
    }
    // Both are required: a file with usable strokes but another creator still ends in the message
    // below.
    if (strokes->GetPointCount() >= 1 && creator.isEqual(ZString(kSketchCreator)))
        return true;

    ZString text(u"ZanthMirova DX9");
    text.Append(u" can't handle:\n\n\"");
    text.Append(pathIn);
    text.Append(u"\"\n\nUse Pentravelli to create EPS files for use in the sketch layer:\n\n");
    text.Append(kSketchProgramLink);
    ShowMessage(text, 0);
    return false;
}
