/*
 * Generates the showreel's media purely by calculation, taking nothing but the target folder as
 * input. The picture and movie makers compute every pixel from its coordinates, blending colours
 * through Mix and rounding through Byte; the model and drawing makers build text, and the sound
 * maker fills a sample buffer. Each maker ends by handing its result to a writer and returning
 * that writer's success flag. The makers share only constants and small helpers, no state, so they
 * can run in any order.
 */
#include "showreel_media.h"

#include "media_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace showreel {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Clamping comes before the narrowing cast, because a value such as 256 would otherwise wrap to 0.
// The limits are long to match what lround returns, as std::clamp needs one type.
std::uint8_t Byte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Blends linearly from a to b, alpha included. Callers rely on the clamp of t: they pass weights
// beyond 1 and get plain b.
Rgba Mix(Rgba a, Rgba b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {Byte(a.r + (b.r - a.r) * t), Byte(a.g + (b.g - a.g) * t), Byte(a.b + (b.b - a.b) * t),
            Byte(a.a + (b.a - a.a) * t)};
}

// The slash is added whatever folder holds, so an empty folder gives a path at the root; pass "."
// for the current directory.
std::string In(const std::string& folder, const char* name) { return folder + "/" + name; }

struct Point3 {
    double x, y, z;
};

Point3 Sub(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 Cross(Point3 a, Point3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero-length vector comes back unchanged, which avoids dividing by zero.
Point3 Normalised(Point3 a)
{
    const double l = std::sqrt(Dot(a, a));
    return l > 0 ? Point3{a.x / l, a.y / l, a.z / l} : a;
}

}  // namespace

// A retro sunset: a magenta-to-orange sky, a striped sun on the horizon and a
// glowing grid running to it.
bool MakeSunsetPicture(const std::string& folder)
{
    constexpr int w = 256, h = 128, horizon = 80;
    Picture p(w, h);
    const Rgba skyTop{120, 20, 110}, skyLow{255, 140, 40};
    const Rgba sunTop{255, 236, 110}, sunLow{255, 110, 60};
    const Rgba ground{38, 8, 58}, grid{255, 70, 190};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba c;
            if (y < horizon) {
                c = Mix(skyTop, skyLow, double(y) / horizon);
                const double dx = x - 128.0, dy = y - horizon;
                const double d = std::sqrt(dx * dx + dy * dy);
                // The sun's lower half is cut by bands that widen towards the horizon.
                const int band = (y - 52) % 7;
                // Bands repeat every 7 rows and widen as (y - 52) / 6 grows in whole steps: row 59
                // is cut alone, then rows 66-67, then 73-76. The y > 52 test keeps negative
                // remainders out.
                const bool cut = y > 52 && band < (y - 52) / 6;
                // Cut pixels fall through to the glow branch below. There the weight is 0.25 at d
                // = 50 and reaches 1 at d = 38, so the gaps nearer the centre are solid sunLow,
                // not sky.
                if (d < 46.0 && !cut)
                    c = Mix(sunTop, sunLow, (y - (horizon - 46.0)) / 46.0);
                else if (d < 54.0)
                    c = Mix(c, sunLow, (54.0 - d) / 8.0 * 0.5);
            } else {
                c = ground;
                // Horizontal lines closer together towards the horizon.
                const double depth = 1.0 / ((y - horizon + 1) / 48.0);
                // Depth is 48 / (y - horizon + 1), where the + 1 avoids dividing by zero on the
                // horizon row. A line starts where depth meets a whole number, such as 2 at y =
                // 103 and 1 at y = 127; the growing threshold thickens the nearer lines.
                const bool row = std::fmod(depth, 1.0) < 0.12 * (y - horizon) / 20.0 + 0.05;
                // Lines fanning out from the centre of the horizon.
                const double fan = (x - 128.0) / (y - horizon + 1.0);
                const double nearest = std::round(fan / 2.5) * 2.5;
                // Multiplying back by the row distance turns the fan error into pixels, so columns
                // keep about the same width while their spacing grows, for example to 25 pixels at
                // y = 89.
                const bool column = std::fabs(fan - nearest) * (y - horizon + 1.0) < 0.9;
                if (row || column)
                    c = Mix(ground, grid, 0.35 + 0.65 * (y - horizon) / double(h - horizon));
            }
            p.At(x, y) = c;
        }
    }
    return WritePng(In(folder, kSunsetPicture), p, false);
}

// A soft white spark whose alpha falls off from the centre.
bool MakeSparkPicture(const std::string& folder)
{
    constexpr int n = 32;
    Picture p(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The half-pixel shift measures from pixel centres, which keeps the sprite symmetric
            // about the point between pixels 15 and 16.
            const double dx = x + 0.5 - n / 2.0, dy = y + 0.5 - n / 2.0;
            const double d = std::sqrt(dx * dx + dy * dy) / (n / 2.0);
            // Corners lie at d of about 1.37; without the max, squaring the negative value would
            // make them glow again.
            const double glow = std::pow(std::max(0.0, 1.0 - d), 2.0);
            const double core = d < 0.25 ? 1.0 : 0.0;
            p.At(x, y) = {255, 255, 255, Byte(255.0 * std::max(glow, core))};
        }
    return WritePng(In(folder, kSparkPicture), p, true);
}

// Seven seconds at 15 frames per second: a teal screen with a ball on a
// figure-of-eight, a scan line and a progress bar.
bool MakeMovie(const std::string& folder)
{
    constexpr int w = 160, h = 120, fps = 15, frames = 7 * fps;
    const Rgba top{0, 178, 170}, bottom{0, 84, 150}, white{255, 255, 255}, pale{200, 255, 245};
    // Each frame is derived from i alone and paints every pixel, so nothing carries over from the
    // frame before. Later steps win: the ball covers the scan line.
    return WriteMovie(In(folder, kMovie), w, h, fps, frames, [&](int i, Picture& p) {
        const double t = double(i) / fps;
        // The vertical sine runs at twice the horizontal rate, which draws the eight. Ball and
        // halo stay within y 15 to 105, clear of the bar at 108.
        const double bx = w / 2.0 + 52.0 * std::sin(t * 1.3), by = h / 2.0 + 30.0 * std::sin(t * 2.6);
        const int scan = static_cast<int>(std::fmod(t * 40.0, h));
        // Dividing by frames - 1 lets the last frame, 104, reach the full 140 pixels; frame 52
        // gives 70.
        const int bar = static_cast<int>((w - 20) * double(i) / (frames - 1));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba c = Mix(top, bottom, double(y) / h);
                // A faint grid of 20-pixel squares.
                if (x % 20 == 0 || y % 20 == 0)
                    c = Mix(c, pale, 0.18);
                if (std::abs(y - scan) < 2)
                    c = Mix(c, pale, 0.5);
                const double d = std::hypot(x - bx, y - by);
                if (d < 11.0)
                    c = white;
                else if (d < 15.0)
                    c = Mix(c, white, (15.0 - d) / 4.0 * 0.6);
                if (y >= h - 12 && y < h - 8 && x >= 10 && x < 10 + bar)
                    c = white;
                p.At(x, y) = c;
            }
    });
}

// A brilliant-cut gem: an octagonal table, a crown down to the girdle and a
// pavilion to the point; every facet flat, ruby red with a bright highlight.
bool MakeGemModel(const std::string& folder)
{
    constexpr int n = 8;
    std::vector<Point3> table, girdle;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n + kPi / n;
        table.push_back({0.55 * std::cos(a), 0.42, 0.55 * std::sin(a)});
        // The girdle uses the same angles as the table, so each crown quad has parallel edges and
        // is flat. One normal taken from its first three corners therefore fits all four.
        girdle.push_back({std::cos(a + 0.0), 0.08, std::sin(a + 0.0)});
    }
    const Point3 top{0, 0.42, 0}, point{0, -0.95, 0};
    std::vector<std::vector<Point3>> faces;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        faces.push_back({top, table[i], table[j]});
        faces.push_back({table[i], girdle[i], girdle[j], table[j]});
        faces.push_back({girdle[i], point, girdle[j]});
    }
    // Front faces run clockwise seen from outside: the cross product of the
    // first two edges points away from the centre.
    const Point3 centre{0, 0, 0};
    std::ostringstream vertices, indices, normals, normalIndices;
    int vertexCount = 0;
    std::vector<std::string> faceLines, normalLines, normalFaceLines;
    for (auto& f : faces) {
        Point3 mid{0, 0, 0};
        for (auto& v : f)
            mid = {mid.x + v.x / f.size(), mid.y + v.y / f.size(), mid.z + v.z / f.size()};
        Point3 nrm = Normalised(Cross(Sub(f[1], f[0]), Sub(f[2], f[0])));
        // The gem is convex and contains the origin, so an outward normal agrees with the
        // direction to the face's middle. The corner order and the normal must be flipped
        // together.
        if (Dot(nrm, Sub(mid, centre)) < 0) {
            std::reverse(f.begin(), f.end());
            nrm = {-nrm.x, -nrm.y, -nrm.z};
        }
        std::ostringstream face, normalFace;
        face << f.size() << ";";
        normalFace << f.size() << ";";
        // Corners are not shared between faces: each face writes its own copies, 80 in all, and
        // vertexCount is the running index.
        for (size_t k = 0; k < f.size(); ++k) {
            char line[96];
            std::snprintf(line, sizeof line, "  %.5f;%.5f;%.5f;", f[k].x * 100, f[k].y * 100, f[k].z * 100);
            vertices << (vertexCount ? ",\n" : "") << line;
            face << (k ? "," : "") << vertexCount;
            // The size is read before this face's normal is pushed below, so it is that normal's
            // index. All corners use it, which gives flat shading.
            normalFace << (k ? "," : "") << normalLines.size();
            ++vertexCount;
        }
        char line[96];
        std::snprintf(line, sizeof line, "  %.5f;%.5f;%.5f;", nrm.x, nrm.y, nrm.z);
        normalLines.push_back(line);
        // The extra semicolon closes the index list, making the first face "3;0,1,2;". The
        // separator between faces is added on output.
        faceLines.push_back(face.str() + ";");
        normalFaceLines.push_back(normalFace.str() + ";");
    }
    std::ostringstream x;
    x << "xof 0303txt 0032\n\n"
      << "Material Ruby {\n 0.820000;0.050000;0.160000;1.000000;;\n 40.000000;\n 1.000000;0.850000;0.900000;;\n"
      << " 0.120000;0.000000;0.030000;;\n}\n\n"
      << "Mesh Gem {\n " << vertexCount << ";\n" << vertices.str() << ";\n " << faces.size() << ";\n";
    for (size_t i = 0; i < faceLines.size(); ++i)
        x << "  " << faceLines[i] << (i + 1 < faceLines.size() ? ",\n" : ";\n");
    x << " MeshNormals {\n  " << normalLines.size() << ";\n";
    for (size_t i = 0; i < normalLines.size(); ++i)
        x << normalLines[i] << (i + 1 < normalLines.size() ? ",\n" : ";\n");
    x << "  " << normalFaceLines.size() << ";\n";
    for (size_t i = 0; i < normalFaceLines.size(); ++i)
        x << "  " << normalFaceLines[i] << (i + 1 < normalFaceLines.size() ? ",\n" : ";\n");
    // One material, then one index per face, all 0. The name in braces must match the Material
    // block written at the top.
    x << " }\n MeshMaterialList {\n  1;\n  " << faces.size() << ";\n  ";
    for (size_t i = 0; i < faces.size(); ++i)
        x << 0 << (i + 1 < faces.size() ? "," : ";;\n");
    x << "  {Ruby}\n }\n}\n";
    return WriteText(In(folder, kGemModel), x.str());
}

// Six seconds of a soft A minor pad that swells in and fades out, 8-bit mono.
bool MakePadSound(const std::string& folder)
{
    constexpr int rate = 11025;
    constexpr double seconds = 6.0;
    const double notes[] = {220.0, 261.63, 329.63, 440.0};
    std::vector<float> samples(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / rate;
        // Rises over the first 0.8 seconds, holds at 1, and falls from 4.5 seconds on; at 5.25 it
        // is 0.5.
        const double envelope = std::min({1.0, t / 0.8, (seconds - t) / 1.5});
        double s = 0;
        // Each note swells between 0 and 1 once every two seconds, and adding f as a phase
        // staggers the swells.
        for (double f : notes)
            s += std::sin(2 * kPi * f * t) * (0.5 + 0.5 * std::sin(2 * kPi * 0.5 * t + f));
        // Four notes at full weight sum to at most 4, so the factor 0.16 keeps samples within 0.64
        // of zero.
        samples[i] = static_cast<float>(0.16 * envelope * s);
    }
    return WriteWav8(In(folder, kPadSound), rate, samples);
}

// A calligraphic swash with an underline sweep, one moveto
// and its lineto or curveto lines per stroke, as the sketch reader takes them.
bool MakeSwashDrawing(const std::string& folder)
{
    std::ostringstream e;
    // The bounding box spans the outermost points and control points below, and a Bezier curve
    // stays inside the hull of its control points. Moving a point outside it means changing the
    // box too.
    e << "%!PS-Adobe-3.0 EPSF-3.0\n"
      << "%%Creator: Farrowmoor Software Pentravelli\n"
      << "%%Title: swash\n"
      << "%%BoundingBox: 0 -10 300 70\n"
      << "%%EndComments\n"
      << "0 20 m\n"
      << "40 70 90 60 120 30 C\n"
      << "150 0 190 -5 220 20 C\n"
      << "250 45 280 50 300 30 C\n"
      << "S\n"
      << "40 2 m\n"
      << "110 -10 190 -10 270 6 C\n"
      << "S\n";
    e << "%%EOF\n";
    return WriteText(In(folder, kSwashDrawing), e.str());
}

}  // namespace showreel
