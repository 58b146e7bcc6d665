// Draws the About box's picture (bitmap resource 171): 760 x 420 pixels, a
// title scene on the left and below, fading into the white of the box on the
// right, where the box writes the version and notices in dark grey.
//
// usage: about_picture OUT.png   (tools/make_about_picture.sh builds and runs it)
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 420;
constexpr double kHorizon = 262;           // the floor's horizon
constexpr double kVanishX = 300;           // where the floor lines meet

// The same numbers every run: the picture is part of the sources.
unsigned g_seed = 20261217;
double Random()
{
    g_seed = g_seed * 214013u + 2531011u;
    return ((g_seed >> 16) & 0x7FFF) / 32767.0;
}

void Sky(QPainter& p)
{
    p.fillRect(0, 0, kWidth, kHeight, Qt::white);
    // A cool glow behind the title that fades out to the right.
    QRadialGradient glow(QPointF(190, 170), 420);
    glow.setColorAt(0.0, QColor(196, 214, 255));
    glow.setColorAt(0.45, QColor(226, 234, 255));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(0, 0, kWidth, kHeight, glow);
}

void Floor(QPainter& p)
{
    // The floor: a pale band from the horizon down, its grid receding to the vanishing point.
    QLinearGradient band(0, kHorizon, 0, kHeight);
    band.setColorAt(0.0, QColor(255, 255, 255, 0));
    band.setColorAt(1.0, QColor(176, 196, 246, 200));
    QPainterPath floor;
    floor.addRect(0, kHorizon, kWidth, kHeight - kHorizon);
    // Fade to the right so the notices stay on white.
    QLinearGradient fade(0, 0, kWidth, 0);
    fade.setColorAt(0.0, Qt::black);
    fade.setColorAt(0.55, Qt::black);
    fade.setColorAt(1.0, Qt::transparent);
    QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter l(&layer);
        l.setRenderHint(QPainter::Antialiasing);
        l.fillPath(floor, band);
        for (int i = -24; i <= 24; ++i) {
            const double x = kVanishX + i * 70.0;
            QLinearGradient line(0, kHorizon, 0, kHeight);
            line.setColorAt(0.0, QColor(90, 120, 220, 0));
            line.setColorAt(1.0, QColor(90, 120, 220, 150));
            l.setPen(QPen(QBrush(line), 1.2));
            l.drawLine(QPointF(kVanishX, kHorizon), QPointF(kVanishX + (x - kVanishX) * 3.2, kHeight + 40));
        }
        for (int j = 1; j < 14; ++j) {
            const double t = std::pow(j / 13.0, 2.2);
            const double y = kHorizon + t * (kHeight - kHorizon + 20);
            l.setPen(QPen(QColor(90, 120, 220, static_cast<int>(30 + 120 * t)), 1.0));
            l.drawLine(QPointF(0, y), QPointF(kWidth, y));
        }
        l.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        l.fillRect(0, 0, kWidth, kHeight, fade);
    }
    p.drawImage(0, 0, layer);
}

QPainterPath TitlePath()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(150);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    QPainterPath path;
    path.addText(QPointF(34, 238), font, QStringLiteral("ZM"));
    return path;
}

// Extruded letters: slices from the back to the front, darker further back,
// then the front face with a warm gradient, a rim of light and a gloss.
void Title(QPainter& p)
{
    const QPainterPath face = TitlePath();
    const int depth = 34;
    for (int i = depth; i >= 1; --i) {
        const double t = static_cast<double>(i) / depth;
        QColor c = QColor::fromRgbF(0.16 + 0.22 * (1 - t), 0.10 + 0.14 * (1 - t), 0.42 + 0.30 * (1 - t));
        p.fillPath(face.translated(i * 1.15, -i * 0.55), c);
    }
    QLinearGradient warm(0, 110, 0, 240);
    warm.setColorAt(0.0, QColor(255, 214, 102));
    warm.setColorAt(0.5, QColor(255, 128, 64));
    warm.setColorAt(1.0, QColor(232, 44, 110));
    p.fillPath(face, warm);
    p.setPen(QPen(QColor(255, 246, 220), 1.6));
    p.drawPath(face);
    // The gloss: the upper half of the face lightened along a soft curve.
    QPainterPath upper;
    upper.moveTo(0, 0);
    upper.lineTo(kWidth, 0);
    upper.lineTo(kWidth, 150);
    upper.cubicTo(420, 175, 200, 135, 0, 172);
    upper.closeSubpath();
    QLinearGradient shine(0, 110, 0, 175);
    shine.setColorAt(0.0, QColor(255, 255, 255, 150));
    shine.setColorAt(1.0, QColor(255, 255, 255, 10));
    p.fillPath(face.intersected(upper), shine);
}

// The title mirrored on the floor, fading out downwards.
void Reflection(QPainter& p)
{
    QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter l(&layer);
        l.setRenderHint(QPainter::Antialiasing);
        l.translate(0, 2 * 240.0);
        l.scale(1, -1);
        QLinearGradient warm(0, 110, 0, 240);
        warm.setColorAt(0.0, QColor(255, 214, 102));
        warm.setColorAt(1.0, QColor(232, 44, 110));
        l.fillPath(TitlePath(), warm);
        l.resetTransform();
        QLinearGradient fade(0, 240, 0, 330);
        fade.setColorAt(0.0, QColor(0, 0, 0, 90));
        fade.setColorAt(1.0, Qt::transparent);
        l.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        l.fillRect(0, 0, kWidth, kHeight, fade);
    }
    p.drawImage(0, 0, layer);
}

// A ribbon of light sweeping across the floor, as a motion path would.
void Ribbon(QPainter& p)
{
    for (int k = 0; k < 3; ++k) {
        QPainterPath ribbon;
        ribbon.moveTo(-20, 330 + k * 9);
        ribbon.cubicTo(160, 250 + k * 12, 330, 420 - k * 6, 560 + k * 30, 300 + k * 14);
        QLinearGradient g(0, 0, 600, 0);
        g.setColorAt(0.0, QColor(120, 80, 255, 0));
        g.setColorAt(0.3, QColor(120, 80, 255, 170 - k * 40));
        g.setColorAt(0.7, QColor(0, 200, 255, 140 - k * 35));
        g.setColorAt(1.0, QColor(0, 200, 255, 0));
        p.setPen(QPen(QBrush(g), 3.0 - k * 0.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ribbon);
    }
}

void Star(QPainter& p, QPointF c, double r, QColor colour)
{
    QRadialGradient halo(c, r * 2.2);
    QColor soft = colour;
    soft.setAlpha(colour.alpha() / 2);
    halo.setColorAt(0.0, soft);
    halo.setColorAt(1.0, QColor(colour.red(), colour.green(), colour.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, r * 2.2, r * 2.2);
    QPainterPath spark;
    spark.moveTo(c.x(), c.y() - r);
    spark.quadTo(c, QPointF(c.x() + r, c.y()));
    spark.quadTo(c, QPointF(c.x(), c.y() + r));
    spark.quadTo(c, QPointF(c.x() - r, c.y()));
    spark.quadTo(c, QPointF(c.x(), c.y() - r));
    p.setBrush(QColor(255, 255, 255, colour.alpha()));
    p.drawPath(spark);
}

// Particles rising from the floor, fewer and smaller to the right.
void Particles(QPainter& p)
{
    for (int i = 0; i < 70; ++i) {
        const double x = std::pow(Random(), 1.6) * 520;
        const double y = 40 + Random() * 330;
        const double r = 1.5 + Random() * 5.0 * (1.0 - x / 600.0);
        const int alpha = static_cast<int>(90 + 150 * Random());
        const QColor c = i % 3 == 0 ? QColor(255, 170, 80, alpha)
                         : i % 3 == 1 ? QColor(120, 150, 255, alpha)
                                      : QColor(255, 90, 160, alpha);
        Star(p, QPointF(x, y), r, c);
    }
}

// A light flare on the top corner of the Z.
void Flare(QPainter& p)
{
    const QPointF centre(70, 128);
    QRadialGradient core(centre, 80);
    core.setColorAt(0.0, QColor(255, 255, 255, 255));
    core.setColorAt(0.15, QColor(255, 240, 200, 200));
    core.setColorAt(1.0, QColor(255, 200, 120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(core);
    p.drawEllipse(centre, 80, 80);
    p.setBrush(QColor(255, 255, 255, 190));
    QPainterPath streak;
    streak.addEllipse(centre, 150, 1.6);
    p.drawPath(streak);
    streak = QPainterPath();
    streak.addEllipse(centre, 1.4, 46);
    p.drawPath(streak);
}

// A keyframe strip along the bottom: the timeline of the editor, in miniature.
void Timeline(QPainter& p)
{
    const double y = 392;
    QLinearGradient line(20, 0, 470, 0);
    line.setColorAt(0.0, QColor(70, 80, 140, 200));
    line.setColorAt(1.0, QColor(70, 80, 140, 0));
    p.setPen(QPen(QBrush(line), 2.0));
    p.drawLine(QPointF(20, y), QPointF(470, y));
    const double keys[] = {40, 105, 190, 250, 340};
    for (double x : keys) {
        QPainterPath key;
        key.moveTo(x, y - 7);
        key.lineTo(x + 7, y);
        key.lineTo(x, y + 7);
        key.lineTo(x - 7, y);
        key.closeSubpath();
        const int alpha = static_cast<int>(255 * (1.0 - x / 480.0));
        p.setPen(QPen(QColor(255, 255, 255, alpha), 1.2));
        p.setBrush(QColor(255, 150, 60, alpha));
        p.drawPath(key);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    Sky(p);
    Floor(p);
    Ribbon(p);
    Reflection(p);
    Title(p);
    Particles(p);
    Flare(p);
    Timeline(p);
    p.end();
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG", 9)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
