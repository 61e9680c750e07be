// Draws every image of the program's resource bundle and writes the bundle's
// resource file, so the pictures can be changed here and redrawn at any time.
//
// Redraw (writes resources/images/*.png and resources/resources.qrc):
//   cmake --build <build-dir> --target zuv-redraw-images
// which runs:  <build-dir>/bin/zuv-drawimages <source-dir>/resources
//
// The look follows the program's style sheets: accent #307cb7, the grey
// button gradient, the green gradient of checked buttons, the blue gloss of
// unit keys and captions. Images that also give a button its shape (switches,
// run buttons, the RF button, the skip keys, the arrows) are opaque over the
// whole area that should react to the mouse, centre included, and transparent
// elsewhere, because the widgets take their masks from the images' alpha.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// --- palette ----------------------------------------------------------------

const QColor accent(0x30, 0x7c, 0xb7);
// Ink draws text and the dark symbols. The two borders outline grey (unchecked) and green bodies.
// alarmRed fills the stop square and the thermometer and marks clearing and disconnection.
// disabledInk serves the disabled switches.
const QColor ink(0x33, 0x33, 0x33);
const QColor buttonBorder(0x66, 0x66, 0x66);
const QColor checkedBorder(57, 133, 44);
const QColor alarmRed(0xc6, 0x28, 0x28);
const QColor disabledInk(0x9a, 0x9a, 0x9a);

// The gradient runs from r's top edge (stop 0) to its bottom edge (stop 1) in the painter's
// coordinates, so it spans only a shape drawn over that same rectangle; every gloss below is built
// on it.
QLinearGradient vertical(const QRectF &r, const QGradientStops &stops)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setStops(stops);
    return g;
}

// Two far-apart greys at 0.5 and 0.52 make a sharp step at the middle: a light, glossy upper half
// over a darker lower half.
QLinearGradient greyGradient(const QRectF &r)
{
    return vertical(r, {{0, QColor(237, 237, 237)},
                        {0.5, QColor(217, 217, 217)},
                        {0.52, QColor(191, 191, 191)},
                        {1, QColor(154, 154, 154)}});
}

// The pressed look: the grey gloss turned upside down.
QLinearGradient pressedGradient(const QRectF &r)
{
    // The step lies between 0.48 and 0.5 rather than between 0.5 and 0.52, so that when mirrored
    // it still sits on the middle.
    return vertical(r, {{0, QColor(154, 154, 154)},
                        {0.48, QColor(191, 191, 191)},
                        {0.5, QColor(217, 217, 217)},
                        {1, QColor(237, 237, 237)}});
}

// The grey gloss in greens, used for checked switches and for running run keys.
QLinearGradient greenGradient(const QRectF &r)
{
    return vertical(r, {{0, QColor(234, 247, 232)},
                        {0.5, QColor(209, 238, 204)},
                        {0.52, QColor(178, 226, 169)},
                        {1, QColor(133, 209, 120)}});
}

// The upside-down green gloss, for a running run key while it is pressed.
QLinearGradient greenPressedGradient(const QRectF &r)
{
    return vertical(r, {{0, QColor(133, 209, 120)},
                        {0.48, QColor(178, 226, 169)},
                        {0.5, QColor(209, 238, 204)},
                        {1, QColor(234, 247, 232)}});
}

// Dark at the top, stepping just past the middle and lightest at the bottom: the gloss of the
// switch knobs, the instrument screen, the logo and the caption tab.
QLinearGradient blueGradient(const QRectF &r)
{
    return vertical(r, {{0, QColor(30, 87, 153)},
                        {0.5, QColor(41, 137, 216)},
                        {0.51, QColor(32, 124, 202)},
                        {1, QColor(125, 185, 232)}});
}

// A single colour shaded from 25 % lighter at the top down to the colour itself at the bottom.
QLinearGradient flatGradient(const QRectF &r, const QColor &c)
{
    return vertical(r, {{0, c.lighter(125)}, {1, c}});
}

// --- drawing helpers ----------------------------------------------------------

QPen roundPen(const QColor &c, qreal width)
{
    // Round caps and joins keep the ends and corners of thick strokes rounded rather than square,
    // so they stay inside the margins the drawings leave.
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void strokePath(QPainter &p, const QPainterPath &path, const QColor &c, qreal width)
{
    // Pen and brush are set only between save and restore, so callers keep theirs. With no brush,
    // an open path is outlined and not filled between its ends.
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(c, width));
    p.drawPath(path);
    p.restore();
}

QFont boldFont(qreal pixelSize)
{
    // The style hint lets the font system fall back to another sans-serif face where this family
    // is missing.
    QFont f("Liberation Sans");
    f.setStyleHint(QFont::SansSerif);
    f.setBold(true);
    // The size is rounded to whole pixels and kept at 1 or more, so fractional and tiny requests
    // still give a valid size.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    return f;
}

// The largest bold font, up to maxPixels, whose rendering of text fits box.
QFont fittedFont(const QString &text, const QSizeF &box, qreal maxPixels)
{
    // Counted in half pixels: a fractional counter would gather rounding.
    for (int halfSteps = 0; maxPixels - halfSteps * 0.5 > 4; ++halfSteps) {
        // Sizes are tried from the largest down. With maxPixels 15 they are 15, 14.5, 14, … 4.5,
        // and the loop stops before 4; boldFont rounds each one to whole pixels.
        QFont f = boldFont(maxPixels - halfSteps * 0.5);
        // Measured with the same centred, multi-line layout that drawLabel uses, so a label with a
        // line break, such as "EXT\nREF", is measured on two lines.
        const QRectF need = QFontMetricsF(f).boundingRect(QRectF(QPointF(0, 0), box), Qt::AlignCenter, text);
        if (need.width() <= box.width() && need.height() <= box.height())
            return f;
    }
    // When no size above 4 fits, 4 px is used anyway, and the text may then reach past the box.
    return boldFont(4);
}

void drawLabel(QPainter &p, const QRectF &box, const QString &text, const QColor &c, qreal maxPixels)
{
    // Save and restore keep the caller's font and pen. maxPixels caps the size, so a short word in
    // a large box does not grow to fill it.
    p.save();
    p.setFont(fittedFont(text, box.size(), maxPixels));
    p.setPen(c);
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

// A trace through points given in unit coordinates (0..1, y upwards), placed in
// the image with a margin that keeps the whole stroke inside.
QPainterPath unitTrace(const std::vector<QPointF> &unitPoints, const QRectF &area)
{
    QPainterPath path;
    for (size_t i = 0; i < unitPoints.size(); ++i) {
        // Unit y is flipped because image rows grow downwards. With area (7, 7, 88, 64), the unit
        // point (0.5, 1) lands at (51, 7) and (0.5, 0) at (51, 71).
        const QPointF pt(area.left() + unitPoints[i].x() * area.width(),
                         area.bottom() - unitPoints[i].y() * area.height());
        // The first point begins the path, and each later one is joined to the previous one by a
        // straight segment. An empty list gives an empty path.
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    return path;
}

std::vector<QPointF> sampled(const std::function<qreal(qreal)> &f, int samples)
{
    // Gives samples + 1 evenly spaced points, with x from 0 to 1 inclusive, each paired with f(x).
    // For example, 24 samples give x = 0, 1/24, …, 1. samples must be above 0.
    std::vector<QPointF> pts;
    for (int i = 0; i <= samples; ++i) {
        const qreal x = qreal(i) / samples;
        pts.emplace_back(x, f(x));
    }
    return pts;
}

// Waveform pictures are shown shrunk into 27 x 32 icons: the stroke scales with
// the picture so it stays about two pixels wide on the button.
void drawWaveform(QPainter &p, const QSizeF &s, const std::vector<QPointF> &unitPoints)
{
    // The stroke is 7 % of the picture's width. The area is inset by that whole width on every
    // side, which is more than the half width a round stroke reaches past its path. Sin.png, 264
    // px wide, gets an 18.48 px stroke over x 18.48 to 245.52.
    const qreal width = s.width() * 0.07;
    const QRectF area = QRectF(QPointF(0, 0), s).adjusted(width, width, -width, -width);
    strokePath(p, unitTrace(unitPoints, area), accent, width);
}

QPainterPath gearPath(const QPointF &c, qreal outer, qreal inner, qreal hole, int teeth)
{
    QPainterPath gear;
    // Each tooth owns one step of the circle: 8 teeth give a 45° step.
    const qreal step = 2 * M_PI / teeth;
    for (int i = 0; i < teeth; ++i) {
        const qreal a = i * step;
        // Each tooth is a trapezoid. It leaves the root circle 0.22 of a step before its centre
        // angle, reaches the tip circle at 0.14, and returns the same way on the other side. With
        // 8 teeth its base spans 19.8° and its tip 12.6°.
        const qreal angles[4] = {a - step * 0.22, a - step * 0.14, a + step * 0.14, a + step * 0.22};
        const qreal radii[4] = {inner, outer, outer, inner};
        for (int k = 0; k < 4; ++k) {
            const QPointF pt(c.x() + radii[k] * qCos(angles[k]), c.y() + radii[k] * qSin(angles[k]));
            if (i == 0 && k == 0)
                gear.moveTo(pt);
            else
                gear.lineTo(pt);
        }
        // The root arc joins this tooth's last corner to the next tooth's first, covering 0.56 of
        // a step (25.2° with 8 teeth).
        const qreal next = a + step - step * 0.22;
        // The angles are negated because the points placed with cos and sin on a y-down image turn
        // clockwise, while arcTo counts degrees counter-clockwise.
        gear.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), -qRadiansToDegrees(a + step * 0.22),
                   -qRadiansToDegrees(next - (a + step * 0.22)));
    }
    // The last arc already ends on the first tooth's starting corner; closing makes the outline a
    // single closed shape.
    gear.closeSubpath();
    gear.addEllipse(c, hole, hole);
    // Odd-even filling leaves the centre hole, added as a second subpath, unpainted, so the image
    // stays transparent there.
    gear.setFillRule(Qt::OddEvenFill);
    return gear;
}

void drawGear(QPainter &p, const QSizeF &s, const QColor &body)
{
    const QPointF c(s.width() / 2, s.height() / 2);
    // Half the shorter side less 0.5 keeps the 1 px outline inside the image. For the 32 × 32
    // pictures the tip radius is 15.5, the root 11.16 and the hole 4.65.
    const qreal outer = qMin(s.width(), s.height()) / 2 - 0.5;
    p.setPen(QPen(body.darker(140), 1));
    // The body is filled with a flat shading of the given colour over the whole image and outlined
    // in a darker tone of it.
    p.setBrush(flatGradient(QRectF(QPointF(0, 0), s), body));
    p.drawPath(gearPath(c, outer, outer * 0.72, outer * 0.3, 8));
}

// --- switches (Int/Ext, reference source, Sweep/List, Freq/Power) -------------

enum class Knob { Left, Middle, Right };

// A pill-shaped toggle: unchecked (knob left, grey body, label on the right),
// checked (knob right, green body, label on the left) and pressed (knob in the
// middle, no label). The pill fills the image so it is the button's mask.
void drawSwitch(QPainter &p, const QSizeF &s, Knob knob, const QString &label, bool enabled)
{
    // Inset by half a pixel, so the 1 px outline falls inside the image.
    const QRectF body = QRectF(QPointF(0, 0), s).adjusted(0.5, 0.5, -0.5, -0.5);
    // A corner radius of half the height makes both ends semicircles.
    const qreal radius = body.height() / 2;
    const bool checked = knob == Knob::Right;
    // Disabled overrides everything else. Otherwise only the checked (right) knob gets the green
    // border, and the pressed middle picture keeps the grey one.
    p.setPen(QPen(enabled ? (checked ? checkedBorder : buttonBorder) : disabledInk, 1));
    if (!enabled)
        p.setBrush(flatGradient(body, QColor(214, 214, 214)));
    else if (knob == Knob::Middle)
        p.setBrush(pressedGradient(body));
    else
        p.setBrush(checked ? greenGradient(body) : greyGradient(body));
    p.drawRoundedRect(body, radius, radius);

    // The knob sits 3 px inside the body. For the 87 × 34 switches the body is 86 × 33, so the
    // knob is 27 px across and its left edge is at 3.5 unchecked, 30 pressed and 56.5 checked.
    const qreal d = body.height() - 6;
    qreal knobLeft = body.left() + 3;
    if (knob == Knob::Middle)
        knobLeft = body.center().x() - d / 2;
    else if (checked)
        knobLeft = body.right() - 3 - d;
    const QRectF knobRect(knobLeft, body.top() + 3, d, d);
    p.setPen(QPen(enabled ? accent.darker(130) : disabledInk, 1));
    p.setBrush(enabled ? blueGradient(knobRect) : flatGradient(knobRect, QColor(180, 180, 180)));
    p.drawEllipse(knobRect);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    // A translucent white highlight on the knob's upper part, inset 20 % at the sides, 8 % at the
    // top and half the knob from the bottom.
    p.drawEllipse(knobRect.adjusted(d * 0.2, d * 0.08, -d * 0.2, -d * 0.5));

    // The pressed picture and the unlabelled ones end here.
    if (knob == Knob::Middle || label.isEmpty())
        return;
    // The label takes the side away from the knob and keeps 0.6 of the end radius clear of the
    // rounded end. On an unchecked 87-wide switch it spans 32.5 to 76.6, which is 44.1 px wide.
    const QRectF free = checked ? QRectF(body.left() + radius * 0.6, body.top(),
                                         knobRect.left() - body.left() - radius * 0.6, body.height())
                                : QRectF(knobRect.right() + 2, body.top(),
                                         body.right() - radius * 0.6 - knobRect.right() - 2, body.height());
    // The label box loses a further 1 px at the sides and 3 px above and below. The 15 px cap lets
    // two-line labels shrink to fit.
    drawLabel(p, free.adjusted(1, 3, -1, -3), label, enabled ? ink : disabledInk, 15);
}

// --- run buttons, skip keys, arrows -------------------------------------------

QPainterPath playTriangle(const QPointF &c, qreal size)
{
    // A right-pointing triangle, size high and size long, with its back 0.4 · size left of c and
    // its tip 0.6 · size right of it.
    QPainterPath t;
    t.moveTo(c.x() - size * 0.4, c.y() - size / 2);
    t.lineTo(c.x() + size * 0.6, c.y());
    t.lineTo(c.x() - size * 0.4, c.y() + size / 2);
    t.closeSubpath();
    return t;
}

// The sweep and list run keys: a round body (their mask) with a play triangle
// or a stop square; the pressed pictures sink the body and the symbol by 1 px.
void drawRunButton(QPainter &p, const QSizeF &s, bool running, bool pressed)
{
    // One less than the shorter side keeps the outline inside: the 65 × 63 run keys get a 62 px
    // disc centred at (32.5, 31.5).
    const qreal d = qMin(s.width(), s.height()) - 1;
    const QRectF disc(s.width() / 2 - d / 2, s.height() / 2 - d / 2, d, d);
    p.setPen(QPen(running ? checkedBorder : buttonBorder, 1));
    if (running)
        p.setBrush(pressed ? greenPressedGradient(disc) : greenGradient(disc));
    else
        p.setBrush(pressed ? pressedGradient(disc) : greyGradient(disc));
    p.drawEllipse(disc);

    const QPointF c = disc.center() + (pressed ? QPointF(1, 1) : QPointF(0, 0));
    // The symbol is 42 % of the disc, about 26 px on the run keys. Both symbols get the same faint
    // translucent black outline.
    const qreal symbol = d * 0.42;
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    if (running) {
        const QRectF square(c.x() - symbol / 2, c.y() - symbol / 2, symbol, symbol);
        p.setBrush(flatGradient(square, alarmRed));
        p.drawRoundedRect(square, 3, 3);
    } else {
        const QPainterPath t = playTriangle(c + QPointF(1, 0), symbol);
        p.setBrush(flatGradient(t.boundingRect(), accent));
        p.drawPath(t);
    }
}

// The list-stepping keys: a grey disc (their mask) carrying |< or >|.
void drawSkipKey(QPainter &p, const QSizeF &s, bool forward)
{
    const qreal d = qMin(s.width(), s.height()) - 1;
    const QRectF disc(s.width() / 2 - d / 2, s.height() / 2 - d / 2, d, d);
    p.setPen(QPen(buttonBorder, 1));
    p.setBrush(greyGradient(disc));
    p.drawEllipse(disc);

    // The symbol is 44 % of the disc. On the 30 × 29 keys d is 28, so h is about 12.3.
    const qreal h = d * 0.44;
    const QPointF c = disc.center();
    p.save();
    // Drawn about the disc's centre; the backward key mirrors the forward drawing left to right,
    // so the two keys are exact mirror images.
    p.translate(c);
    if (!forward)
        p.scale(-1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The triangle's tip ends 0.45 · h right of the centre and the bar spans 0.5 to 0.7 · h,
    // leaving a 0.05 · h gap between them.
    p.drawPath(playTriangle(QPointF(-h * 0.15, 0), h));
    p.drawRect(QRectF(h * 0.5, -h / 2, h * 0.2, h));
    p.restore();
}

// Mode arrows: a solid arrow, opaque only where the arrow is.
void drawArrow(QPainter &p, const QSizeF &s, bool pointsLeft, const QColor &c)
{
    // The arrow fills a box 4 px narrower and 6 px lower than the image, shifted by (2, 3), so
    // clear margins of 2 and 3 px remain. The head takes the left 45 % of the width, and the shaft
    // the middle 44 % of the height (0.28 to 0.72). A 31 × 28 image gives a 27 × 22 box.
    const qreal w = s.width() - 4, h = s.height() - 6;
    QPainterPath a;
    a.moveTo(0, h / 2);
    a.lineTo(w * 0.45, 0);
    a.lineTo(w * 0.45, h * 0.28);
    a.lineTo(w, h * 0.28);
    a.lineTo(w, h * 0.72);
    a.lineTo(w * 0.45, h * 0.72);
    a.lineTo(w * 0.45, h);
    a.closeSubpath();
    p.save();
    p.translate(2, 3);
    // A right arrow is the left one mirrored inside the same box: shifting by w before flipping
    // maps x = 0 to w and w back to 0.
    if (!pointsLeft) {
        p.translate(w, 0);
        p.scale(-1, 1);
    }
    // Square caps and mitre joins keep the corners of the arrow's outline sharp.
    p.setPen(QPen(c.darker(135), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(flatGradient(QRectF(0, 0, w, h), c));
    p.drawPath(a);
    p.restore();
}

// --- title strip ---------------------------------------------------------------

// The blue caption tab behind group titles: rounded top-left like the group
// frames, its right end curving down to the bottom edge.
void drawHeader(QPainter &p, const QSizeF &s)
{
    const qreal w = s.width(), h = s.height(), r = 9;
    QPainterPath tab;
    tab.moveTo(0, h);
    tab.lineTo(0, r);
    // The arc starts at the left edge (180°) and turns 90° clockwise up to the top edge, ending at
    // (9, 0).
    tab.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
    // The flat top stops 2.2 heights short of the right edge. Both control points sit 1.1 heights
    // from that edge, one on the top and one on the bottom, so the end turns down in an S-curve.
    // For header.png (250 × 30) the top ends at x 184 and the controls are at x 217.
    tab.lineTo(w - 2.2 * h, 0);
    tab.cubicTo(w - 1.1 * h, 0, w - 1.1 * h, h, w, h);
    tab.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(blueGradient(QRectF(0, 0, w, h)));
    p.drawPath(tab);
}

// --- small icons ---------------------------------------------------------------

void drawPlug(QPainter &p, const QSizeF &s, bool joined)
{
    const qreal w = s.width(), cy = s.height() / 2;
    // When apart, the socket moves right by 16 % of the width and the whole picture turns grey.
    const qreal gap = joined ? 0 : w * 0.16;
    const QColor body = joined ? accent : QColor(0x55, 0x55, 0x55);
    // cable and plug from the left
    p.setPen(roundPen(body, 2.5));
    p.drawLine(QPointF(1.5, cy), QPointF(w * 0.25, cy));
    const QRectF plug(w * 0.22, cy - w * 0.17, w * 0.2, w * 0.34);
    p.setPen(QPen(body.darker(130), 1));
    p.setBrush(flatGradient(plug, body));
    p.drawRoundedRect(plug, 2, 2);
    p.setBrush(QColor(0x88, 0x88, 0x88));
    // When joined, the pins are 0.10 of the width long and the socket begins 0.10 after the plug,
    // so the pins meet its edge. When apart, the pins are 0.12 long against a 0.26 distance.
    const qreal pinLen = w * 0.12 - (joined ? w * 0.02 : 0);
    p.drawRect(QRectF(plug.right(), cy - w * 0.11, pinLen, w * 0.05));
    p.drawRect(QRectF(plug.right(), cy + w * 0.06, pinLen, w * 0.05));
    // socket and cable to the right
    const QRectF socket(plug.right() + w * 0.1 + gap, cy - w * 0.19, w * 0.22, w * 0.38);
    p.setBrush(flatGradient(socket, body));
    p.drawRoundedRect(socket, 2, 2);
    p.setPen(roundPen(body, 2.5));
    p.drawLine(QPointF(socket.right(), cy), QPointF(w - 1.5, cy));
    // Two short red strokes, one above and one below the cable, mark the break.
    if (!joined) {
        const qreal x = plug.right() + w * 0.14 + gap / 2 - 1;
        p.setPen(roundPen(alarmRed, 1.5));
        p.drawLine(QPointF(x - 2, cy - w * 0.38), QPointF(x + 2, cy - w * 0.26));
        p.drawLine(QPointF(x - 2, cy + w * 0.38), QPointF(x + 2, cy + w * 0.26));
    }
}

void drawPowerSymbol(QPainter &p, const QSizeF &s)
{
    const QPointF c(s.width() / 2, s.height() / 2);
    // The ring's radius is 36 % of the shorter side and its stroke a fifth of that: 15.12 px and
    // about 3 px for the 42 px icon.
    const qreal r = qMin(s.width(), s.height()) * 0.36;
    const qreal pen = r * 0.2;
    p.setPen(roundPen(ink, pen));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 125 * 16, -250 * 16);
    // The bar starts 0.6 of the stroke width above the ring and ends 0.15 · r above the centre.
    p.drawLine(QPointF(c.x(), c.y() - r - pen * 0.6), QPointF(c.x(), c.y() - r * 0.15));
    // The "RF" label sits in the ring's lower half, in a box 1.5 · r wide, and is capped at 12 px.
    drawLabel(p, QRectF(c.x() - r * 0.75, c.y() + r * 0.05, r * 1.5, r * 0.75), "RF", ink, 12);
}

void drawSheet(QPainter &p, const QRectF &r, int lines)
{
    p.setPen(QPen(accent, 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 2, 2);
    p.setPen(roundPen(accent.lighter(120), 1.5));
    for (int i = 0; i < lines; ++i) {
        // n lines divide the height into n + 1 equal gaps, so none touches the top or bottom edge;
        // each line is inset 20 % of the width at both ends.
        const qreal y = r.top() + r.height() * (i + 1) / (lines + 1);
        p.drawLine(QPointF(r.left() + r.width() * 0.2, y), QPointF(r.right() - r.width() * 0.2, y));
    }
}

void drawCross(QPainter &p, const QRectF &r, const QColor &c, qreal width)
{
    p.setPen(roundPen(c, width));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void drawBackspace(QPainter &p, const QSizeF &s)
{
    // The key outline leaves 1 px at the sides and 2 px above and below, and its left 30 % narrows
    // to a point at mid-height.
    const qreal w = s.width() - 2, h = s.height() - 4;
    QPainterPath key;
    key.moveTo(1, 2 + h / 2);
    key.lineTo(1 + w * 0.3, 2);
    key.lineTo(1 + w, 2);
    key.lineTo(1 + w, 2 + h);
    key.lineTo(1 + w * 0.3, 2 + h);
    key.closeSubpath();
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(key);
    // The cross is centred at 62 % of the width, with a half-size of 20 % of the height. For 28 ×
    // 26 this gives centre (17.12, 13) and arms 4.4 px long.
    const qreal cx = 1 + w * 0.62, cy = 2 + h / 2, a = h * 0.2;
    drawCross(p, QRectF(cx - a, cy - a, 2 * a, 2 * a), ink, 2);
}

void drawLoop(QPainter &p, const QSizeF &s)
{
    const QRectF r = QRectF(QPointF(0, 0), s).adjusted(3, 5, -3, -5);
    const qreal pen = 2.2;
    p.setPen(roundPen(accent, pen));
    p.setBrush(Qt::NoBrush);
    // Two 150° arcs, starting at 20° and at 200°, leave 30° gaps on the right and left of the
    // ring.
    p.drawArc(r, 20 * 16, 150 * 16);
    p.drawArc(r, 200 * 16, 150 * 16);
    // arrowheads at the ends of the two arcs, pointing along the circulation
    auto head = [&](qreal degrees, qreal dir) {
        const qreal a = qDegreesToRadians(degrees);
        // The sine is subtracted to match the arcs, whose angles count counter-clockwise on a
        // y-down image, so each head sits on the start of an arc.
        const QPointF tip(r.center().x() + r.width() / 2 * qCos(a), r.center().y() - r.height() / 2 * qSin(a));
        QPainterPath t;
        t.moveTo(tip + QPointF(-4, 0));
        t.lineTo(tip + QPointF(4, 0));
        // A dir of 1 points the head down and −1 points it up: the head at 20° on the right points
        // down, and the one at 200° on the left points up.
        t.lineTo(tip + QPointF(0, 4.5 * dir));
        t.closeSubpath();
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawPath(t);
        p.restore();
    };
    head(20, 1);
    head(200, -1);
}

// Trigger-edge keys: the edge in ink with an arrow on it.
void drawEdge(QPainter &p, const QSizeF &s, bool rising)
{
    // The low and high levels are 4 px from the bottom and top, and the edge rises or falls at the
    // middle of the width.
    const qreal w = s.width(), h = s.height(), lo = h - 4, hi = 4, x = w / 2;
    QPainterPath trace;
    trace.moveTo(2, rising ? lo : hi);
    trace.lineTo(x, rising ? lo : hi);
    trace.lineTo(x, rising ? hi : lo);
    trace.lineTo(w - 2, rising ? hi : lo);
    strokePath(p, trace, ink, 2);
    // The head sits on the edge at mid-height. A dir of −1, for a rising edge, puts its tip 4 px
    // above the middle and its 9 px base 3 px below.
    const qreal mid = h / 2, dir = rising ? -1 : 1;
    QPainterPath head;
    head.moveTo(x - 4.5, mid - 3 * dir);
    head.lineTo(x + 4.5, mid - 3 * dir);
    head.lineTo(x, mid + 4 * dir);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawPath(head);
}

void drawFolder(QPainter &p, const QSizeF &s)
{
    const qreal w = s.width(), h = s.height();
    const QColor amber(0xe8, 0xb6, 0x4c);
    // The back panel carries the tab, which steps down from 22 % to 32 % of the height between 38
    // % and 46 % of the width; it is shaded darker than the front.
    QPainterPath back;
    back.moveTo(2, h * 0.22);
    back.lineTo(w * 0.38, h * 0.22);
    back.lineTo(w * 0.46, h * 0.32);
    back.lineTo(w - 4, h * 0.32);
    back.lineTo(w - 4, h * 0.85);
    back.lineTo(2, h * 0.85);
    back.closeSubpath();
    p.setPen(QPen(amber.darker(150), 1));
    p.setBrush(amber.darker(115));
    p.drawPath(back);
    QPainterPath front;
    // The front panel is slanted. Its top edge, at 45 % of the height, runs from 14 % of the width
    // to 1 px short of the right edge, and its bottom edge stops at 86 % of the width.
    front.moveTo(w * 0.14, h * 0.45);
    front.lineTo(w - 1, h * 0.45);
    front.lineTo(w * 0.86, h * 0.85);
    front.lineTo(2, h * 0.85);
    front.closeSubpath();
    p.setBrush(flatGradient(front.boundingRect(), amber));
    p.drawPath(front);
}

void drawFloppy(QPainter &p, const QSizeF &s)
{
    const QRectF r = QRectF(QPointF(0, 0), s).adjusted(2, 2, -2, -2);
    QPainterPath body;
    body.moveTo(r.topLeft());
    // The body's top-right corner is cut off at 18 % of each side.
    body.lineTo(r.right() - r.width() * 0.18, r.top());
    body.lineTo(r.right(), r.top() + r.height() * 0.18);
    body.lineTo(r.bottomRight());
    body.lineTo(r.bottomLeft());
    body.closeSubpath();
    p.setPen(QPen(accent.darker(140), 1));
    p.setBrush(flatGradient(r, accent));
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xdd, 0xe6, 0xee));
    // On top of the body: a light shutter across the top, then a dark slot in it, then a white
    // label over the lower half.
    p.drawRect(QRectF(r.left() + r.width() * 0.22, r.top(), r.width() * 0.5, r.height() * 0.32));
    p.setBrush(accent.darker(130));
    p.drawRect(QRectF(r.left() + r.width() * 0.55, r.top() + r.height() * 0.04, r.width() * 0.1, r.height() * 0.22));
    p.setBrush(Qt::white);
    p.drawRoundedRect(
        QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.5, r.width() * 0.7, r.height() * 0.44), 1.5, 1.5);
}

void drawPin(QPainter &p, const QSizeF &s, bool pinned)
{
    p.save();
    // Drawn about the image centre, so the 45° tilt of the unpinned picture turns the pin in
    // place.
    p.translate(s.width() / 2, s.height() / 2);
    if (!pinned)
        p.rotate(45);
    const qreal h = s.height() - 3;
    // the head, the collar and the needle, top to bottom
    const QRectF head(-h * 0.22, -h / 2, h * 0.44, h * 0.38);
    p.setPen(QPen(accent.darker(140), 1));
    p.setBrush(flatGradient(head, pinned ? accent : accent.lighter(130)));
    p.drawRoundedRect(head, 1.5, 1.5);
    p.drawRect(QRectF(-h * 0.34, -h / 2 + h * 0.36, h * 0.68, h * 0.12));
    p.setPen(roundPen(ink, 1.3));
    p.drawLine(QPointF(0, -h / 2 + h * 0.5), QPointF(0, h / 2));
    p.restore();
}

void drawThermometer(QPainter &p, const QSizeF &s)
{
    const qreal w = s.width(), h = s.height();
    // The bulb radius is 42 % and the tube half-width 22 % of the width: 5.04 and 2.64 for
    // grad.png (12 × 32).
    const qreal bulb = w * 0.42;
    const QPointF bc(w / 2, h - bulb - 1);
    const qreal tube = w * 0.22;
    QPainterPath glass;
    glass.addRoundedRect(QRectF(w / 2 - tube, 1, 2 * tube, h - bulb - 2), tube, tube);
    glass.addEllipse(bc, bulb, bulb);
    // simplified merges tube and bulb into one outline, so no stroke is drawn across their join.
    glass = glass.simplified();
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(Qt::white);
    p.drawPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(alarmRed);
    // The red fill is inset 1.5 px from the glass, and its column runs from 35 % of the height
    // down to the bulb's centre.
    p.drawEllipse(bc, bulb - 1.5, bulb - 1.5);
    p.drawRect(QRectF(w / 2 - tube + 1.5, h * 0.35, 2 * tube - 3, bc.y() - h * 0.35));
}

void drawDevice(QPainter &p, const QSizeF &s)
{
    const QRectF box = QRectF(QPointF(0, 0), s).adjusted(1, 1, -1, -1);
    p.setPen(QPen(buttonBorder, 1));
    p.setBrush(greyGradient(box));
    p.drawRoundedRect(box, 4, 4);
    // The screen sits 5 px and 6 px inside the box and takes half of its width and height. A white
    // sine, a grey knob and a gold RF connector follow.
    const QRectF screen(box.left() + 5, box.top() + 6, box.width() * 0.5, box.height() * 0.5);
    p.setPen(QPen(accent.darker(140), 1));
    p.setBrush(blueGradient(screen));
    p.drawRoundedRect(screen, 2, 2);
    // a sine on the screen, a knob and the RF connector
    std::vector<QPointF> sine = sampled([](qreal x) { return 0.5 + 0.4 * qSin(2 * M_PI * x); }, 24);
    // The sine has 24 segments, spans 0.1 to 0.9 of the height, and is inset 3 px inside the
    // screen.
    strokePath(p, unitTrace(sine, screen.adjusted(3, 3, -3, -3)), Qt::white, 1.2);
    const QPointF knob(box.right() - box.width() * 0.25, box.top() + box.height() * 0.35);
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(0x70, 0x70, 0x70));
    p.drawEllipse(knob, box.height() * 0.16, box.height() * 0.16);
    const QPointF rf(box.right() - box.width() * 0.12, box.bottom() - box.height() * 0.22);
    p.setBrush(QColor(0xc8, 0xa0, 0x40));
    p.drawEllipse(rf, box.height() * 0.1, box.height() * 0.1);
}

void drawLogo(QPainter &p, const QSizeF &s)
{
    const QRectF r = QRectF(QPointF(0, 0), s).adjusted(1, 1, -1, -1);
    // The corner radius is 20 % of the width. The sine, stroked at 7 % of the width, fills the
    // band from 12 % to 46 % of the height, and ZUV the band from 54 % to 92 %.
    const qreal radius = r.width() * 0.2;
    p.setPen(QPen(accent.darker(150), 1));
    p.setBrush(blueGradient(r));
    p.drawRoundedRect(r, radius, radius);
    std::vector<QPointF> sine = sampled([](qreal x) { return 0.5 + 0.45 * qSin(2 * M_PI * x); }, 48);
    strokePath(p,
               unitTrace(sine, QRectF(r.left() + r.width() * 0.12, r.top() + r.height() * 0.12, r.width() * 0.76,
                                      r.height() * 0.34)),
               Qt::white, r.width() * 0.07);
    drawLabel(p, QRectF(r.left() + r.width() * 0.08, r.top() + r.height() * 0.54, r.width() * 0.84, r.height() * 0.38),
              "ZUV", Qt::white, r.height() * 0.4);
}

void drawProfile(QPainter &p, const QSizeF &s)
{
    const qreal w = s.width(), h = s.height();
    // two cards: the one behind hints at several profiles
    const QRectF back(w * 0.26, h * 0.1, w * 0.6, h * 0.72);
    const QRectF front(w * 0.14, h * 0.2, w * 0.6, h * 0.72);
    p.setPen(QPen(accent, 1.2));
    p.setBrush(QColor(0xdd, 0xe9, 0xf4));
    p.drawRoundedRect(back, 3, 3);
    p.setBrush(Qt::white);
    p.drawRoundedRect(front, 3, 3);
    // slider rows: a stored setting each
    for (int i = 0; i < 3; ++i) {
        // The rows sit at quarters of the card's height, with one knob per row at 25, 50 and 75 %
        // along it.
        const qreal y = front.top() + front.height() * (i + 1) / 4;
        p.setPen(roundPen(QColor(0x99, 0x99, 0x99), 1.5));
        p.drawLine(QPointF(front.left() + 4, y), QPointF(front.right() - 4, y));
        const qreal kx = front.left() + 4 + (front.width() - 8) * (0.25 + 0.25 * i);
        p.setPen(QPen(accent.darker(130), 1));
        p.setBrush(accent);
        p.drawEllipse(QPointF(kx, y), 2.8, 2.8);
    }
}

void drawModulationIcon(QPainter &p, const QSizeF &s, const QString &label, const std::function<qreal(qreal)> &wave)
{
    const qreal w = s.width(), h = s.height();
    // The label fills the top 42 % of the icon. The wave, drawn with 96 segments, fills the band
    // from 48 % to 96 % of the height, with 1.5 px side margins.
    drawLabel(p, QRectF(0, 0, w, h * 0.42), label, ink, h * 0.4);
    strokePath(p, unitTrace(sampled(wave, 96), QRectF(1.5, h * 0.48, w - 3, h * 0.48)), accent, 1.4);
}

// Deterministic noise so that a redraw reproduces the same picture.
std::vector<QPointF> noiseTrace(int points)
{
    std::vector<QPointF> pts;
    quint32 state = 20240611u;
    for (int i = 0; i < points; ++i) {
        // A multiply-add step whose quint32 arithmetic wraps modulo 2^32. The fixed start state
        // makes each run give the same trace.
        state = state * 1664525u + 1013904223u;
        // The top 24 of the 32 bits, divided by 2^24, give r in [0, 1), so the y values stay
        // between 0.1 and 0.9.
        const qreal r = (state >> 8) / qreal(1u << 24);
        // points must be at least 2: x runs from 0 to 1 in points − 1 steps, which is 13 steps for
        // random.png.
        pts.emplace_back(qreal(i) / (points - 1), 0.1 + 0.8 * r);
    }
    return pts;
}

// --- the catalogue --------------------------------------------------------------

using Painter = std::function<void(QPainter &, const QSizeF &)>;

struct Picture
{
    // The file name under images/, used both in the resource folder and in resources.qrc.
    QString name;
    // The pixel size of the written image; the painter receives it as a QSizeF.
    QSize size;
    Painter draw;
};

Painter switchPicture(Knob knob, const QString &label, bool enabled = true)
{
    // Captures by value, so the label outlives the call that built the painter.
    return [=](QPainter &p, const QSizeF &s) { drawSwitch(p, s, knob, label, enabled); };
}

Painter wavePicture(const std::vector<QPointF> &unitPoints)
{
    return [=](QPainter &p, const QSizeF &s) { drawWaveform(p, s, unitPoints); };
}

Painter arrowPicture(bool left, const QColor &c)
{
    return [=](QPainter &p, const QSizeF &s) { drawArrow(p, s, left, c); };
}

// The table of every picture the program shows: data, one row a picture,
// which reads best as one list however long it grows.
// NOLINTNEXTLINE(readability-function-size)
std::vector<Picture> catalogue()
{
    const QSize switchSize(87, 34);     // ROSC and the Int/Ext source switches
    const QSize listSwitchSize(86, 34); // List_is_Checked and power_toFrom_freq
    const QSize runSize(65, 63);        // button_Sweep and button_List
    const QSize arrowSize(31, 28);      // leftButton and rightButton of the trigger-point pop-up
    const QSize edgeSize(25, 24);       // icon size of the trigger keys
    const QColor arrowIdle(0x8c, 0x9a, 0xa6), arrowHover(0x5a, 0xa8, 0xe4);

    // The order here is the order in which the files are written and the order of the entries in
    // resources.qrc. Names are used exactly as given, case included.
    return {
        {"Backspace.png", {28, 26}, drawBackspace},
        {"Ext.png", switchSize, switchPicture(Knob::Right, "EXT")},
        {"Ext_Int.png", switchSize, switchPicture(Knob::Middle, {})},
        {"Ext_Ref.png", switchSize, switchPicture(Knob::Right, "EXT\nREF")},
        {"Ext_int_ref.png", switchSize, switchPicture(Knob::Middle, {})},
        {"Freq_power_sweep.png", listSwitchSize, switchPicture(Knob::Middle, {})},
        {"Freq_sweep.png", listSwitchSize, switchPicture(Knob::Left, "FREQ")},
        {"Freq_sweep_disabled.png", listSwitchSize, switchPicture(Knob::Left, "FREQ", false)},
        {"Int.png", switchSize, switchPicture(Knob::Left, "INT")},
        {"Int_Ref.png", switchSize, switchPicture(Knob::Left, "INT\nREF")},
        {"List.png", listSwitchSize, switchPicture(Knob::Right, "LIST")},
        {"List_send.png",
         {90, 48},
         [](QPainter &p, const QSizeF &s) {
             // A sheet in the left 30 %, a green arrow from 38 % to 60 % of the width, and the
             // instrument picture in the right part.
             drawSheet(p, QRectF(3, 4, s.width() * 0.3, s.height() - 8), 4);
             QPainterPath arrow;
             const qreal y = s.height() / 2, x0 = s.width() * 0.38, x1 = s.width() * 0.6;
             arrow.moveTo(x0, y - 4);
             arrow.lineTo(x1 - 8, y - 4);
             arrow.lineTo(x1 - 8, y - 10);
             arrow.lineTo(x1, y);
             arrow.lineTo(x1 - 8, y + 10);
             arrow.lineTo(x1 - 8, y + 4);
             arrow.lineTo(x0, y + 4);
             arrow.closeSubpath();
             p.setPen(QPen(checkedBorder, 1));
             p.setBrush(QColor(0x4c, 0xaf, 0x50));
             p.drawPath(arrow);
             p.save();
             // drawDevice draws from (0, 0) at whatever size it is given, so it is moved into
             // place and handed a smaller size.
             p.translate(s.width() * 0.63, s.height() * 0.2);
             drawDevice(p, QSizeF(s.width() * 0.36, s.height() * 0.6));
             p.restore();
         }},
        {"List_sweep.png", listSwitchSize, switchPicture(Knob::Middle, {})},
        {"Off.png", listSwitchSize, switchPicture(Knob::Left, "OFF")},
        {"Open1.png", {32, 32}, drawFolder},
        {"Play.png", runSize, [](QPainter &p, const QSizeF &s) { drawRunButton(p, s, false, false); }},
        {"Play_clicked.png", runSize, [](QPainter &p, const QSizeF &s) { drawRunButton(p, s, false, true); }},
        {"Power_sweep.png", listSwitchSize, switchPicture(Knob::Right, "POW")},
        {"Power_sweep_disabled.png", listSwitchSize, switchPicture(Knob::Right, "POW", false)},
        {"RF_mask.png",
         {54, 54},
         [](QPainter &p, const QSizeF &s) {
             // the whole round RF key reacts: an opaque disc of the key's size
             p.setPen(Qt::NoPen);
             p.setBrush(greyGradient(QRectF(QPointF(0, 0), s)));
             p.drawEllipse(QRectF(QPointF(0, 0), s));
         }},
        {"RF_off.png", {42, 42}, drawPowerSymbol},
        {"Saw_neg.png", {102, 78}, wavePicture({{0, 0}, {0, 1}, {1, 0}})},
        {"Saw_pos.png", {102, 78}, wavePicture({{0, 0}, {1, 1}, {1, 0}})},
        {"Sin.png", {264, 128}, wavePicture(sampled([](qreal x) { return 0.5 + 0.5 * qSin(2 * M_PI * x); }, 96))},
        {"Stop.png", runSize, [](QPainter &p, const QSizeF &s) { drawRunButton(p, s, true, false); }},
        {"Stop_clicked.png", runSize, [](QPainter &p, const QSizeF &s) { drawRunButton(p, s, true, true); }},
        {"Sweep.png", listSwitchSize, switchPicture(Knob::Left, "SWEEP")},
        {"add.png",
         {20, 20},
         [](QPainter &p, const QSizeF &s) {
             const QRectF r = QRectF(QPointF(0, 0), s).adjusted(1, 1, -1, -1);
             p.setPen(QPen(checkedBorder, 1));
             // The plus bars stop 4.5 px inside the disc's box.
             p.setBrush(vertical(r, {{0, QColor(110, 200, 95)}, {1, QColor(57, 150, 44)}}));
             p.drawEllipse(r);
             p.setPen(roundPen(Qt::white, 2.4));
             p.drawLine(QPointF(r.center().x(), r.top() + 4.5), QPointF(r.center().x(), r.bottom() - 4.5));
             p.drawLine(QPointF(r.left() + 4.5, r.center().y()), QPointF(r.right() - 4.5, r.center().y()));
         }},
        {"am.png",
         {32, 32},
         [](QPainter &p, const QSizeF &s) {
             // The carrier makes six cycles, with its amplitude following a slower envelope
             // between 0.1 and 1.
             drawModulationIcon(p, s, "AM", [](qreal x) {
                 return 0.5 + 0.5 * (0.55 + 0.45 * qSin(2 * M_PI * x)) * qSin(2 * M_PI * 6 * x);
             });
         }},
        {"arrowLeft.png", arrowSize, arrowPicture(true, arrowIdle)},
        {"arrowLeftChecked.png", arrowSize, arrowPicture(true, accent)},
        {"arrowLeftHover.png", arrowSize, arrowPicture(true, arrowHover)},
        {"arrowRight.png", arrowSize, arrowPicture(false, arrowIdle)},
        {"arrowRightChecked.png", arrowSize, arrowPicture(false, accent)},
        {"arrowRightHover.png", arrowSize, arrowPicture(false, arrowHover)},
        {"close.png",
         {17, 17},
         [](QPainter &p, const QSizeF &s) {
             drawCross(p, QRectF(QPointF(0, 0), s).adjusted(3.5, 3.5, -3.5, -3.5), accent, 2.6);
         }},
        {"clr_list.png",
         {31, 33},
         [](QPainter &p, const QSizeF &s) {
             drawSheet(p, QRectF(2, 2, s.width() * 0.68, s.height() - 4), 5);
             const QRectF x(s.width() * 0.55, s.height() * 0.55, s.width() * 0.36, s.width() * 0.36);
             drawCross(p, x, alarmRed, 3);
         }},
        {"connect.png", {32, 32}, [](QPainter &p, const QSizeF &s) { drawPlug(p, s, true); }},
        {"cont2.png", edgeSize, drawLoop},
        {"dc.png",
         {82, 53},
         [](QPainter &p, const QSizeF &s) {
             // Using the full height as the cap leaves only the box to limit the size.
             drawLabel(p, QRectF(QPointF(0, 0), s).adjusted(2, 2, -2, -2), "DC", accent, s.height());
         }},
        {"device.png", {64, 40}, drawDevice},
        {"disconnect.png", {32, 32}, [](QPainter &p, const QSizeF &s) { drawPlug(p, s, false); }},
        {"fm.png",
         {32, 32},
         [](QPainter &p, const QSizeF &s) {
             // Four carrier cycles whose phase swings by up to 3 radians over one slow cycle.
             drawModulationIcon(p, s, "FM",
                                [](qreal x) { return 0.5 + 0.5 * qSin(2 * M_PI * 4 * x + 3.0 * qSin(2 * M_PI * x)); });
         }},
        {"grad.png", {12, 32}, drawThermometer},
        {"header.png", {250, 30}, drawHeader},
        {"headerSmall.png", {160, 30}, drawHeader},
        {"help.png",
         {25, 18},
         [](QPainter &p, const QSizeF &s) {
             // A disc height − 2 across (16 px) centred horizontally, with a white "?" inside.
             const qreal d = s.height() - 2;
             const QRectF disc(s.width() / 2 - d / 2, 1, d, d);
             p.setPen(QPen(accent.darker(130), 1));
             p.setBrush(flatGradient(disc, accent));
             p.drawEllipse(disc);
             drawLabel(p, disc.adjusted(2, 2, -2, -2), "?", Qt::white, d);
         }},
        {"logotip.png", {64, 64}, drawLogo},
        {"media_skip_back.PNG", {30, 29}, [](QPainter &p, const QSizeF &s) { drawSkipKey(p, s, false); }},
        {"media_skip_forward.png", {30, 29}, [](QPainter &p, const QSizeF &s) { drawSkipKey(p, s, true); }},
        {"minimize.png",
         {17, 8},
         [](QPainter &p, const QSizeF &s) {
             p.setPen(roundPen(accent, 2.6));
             p.drawLine(QPointF(3.5, s.height() - 2.5), QPointF(s.width() - 3.5, s.height() - 2.5));
         }},
        {"negative.png", edgeSize, [](QPainter &p, const QSizeF &s) { drawEdge(p, s, false); }},
        {"pignon.png", {32, 32}, [](QPainter &p, const QSizeF &s) { drawGear(p, s, accent); }},
        {"pin.png", {16, 17}, [](QPainter &p, const QSizeF &s) { drawPin(p, s, false); }},
        {"pinout.png", {16, 17}, [](QPainter &p, const QSizeF &s) { drawPin(p, s, true); }},
        {"pm.png",
         {32, 32},
         [](QPainter &p, const QSizeF &s) {
             // Four cycles with a half-cycle phase jump at the middle.
             drawModulationIcon(p, s, "PM",
                                [](qreal x) { return 0.5 + 0.5 * qSin(2 * M_PI * 4 * x + (x > 0.5 ? M_PI : 0)); });
         }},
        {"positive.png", edgeSize, [](QPainter &p, const QSizeF &s) { drawEdge(p, s, true); }},
        {"profile.png", {41, 41}, drawProfile},
        {"pulse.png", {101, 78}, wavePicture({{0, 0}, {0.25, 0}, {0.25, 1}, {0.75, 1}, {0.75, 0}, {1, 0}})},
        {"random.png", {92, 92}, wavePicture(noiseTrace(14))},
        {"save_icons_2.png", {32, 32}, drawFloppy},
        {"setting.png", {25, 25}, [](QPainter &p, const QSizeF &s) { drawGear(p, s, QColor(0xf2, 0xf6, 0xfa)); }},
        {"triangle.png", {102, 78}, wavePicture({{0, 0}, {0.5, 1}, {1, 0}})},
    };
}

QImage render(const Picture &picture)
{
    // Drawn in premultiplied form, the form QPainter works in, and converted to straight ARGB32
    // for the file.
    QImage image(picture.size, QImage::Format_ARGB32_Premultiplied);
    // Filled transparent first, so every pixel the drawing does not reach stays at alpha 0: the
    // parts outside a shape's mask.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    picture.draw(p, QSizeF(picture.size));
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool writeResourceFile(const QString &path, const std::vector<Picture> &pictures)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    // Text mode and truncation replace the whole file each time, with one file entry per picture
    // in catalogue order.
    out << "<!DOCTYPE RCC>\n<!-- Written by tools/drawimages.cpp; redraw instead of editing. -->\n"
        << "<RCC version=\"1.0\">\n    <qresource prefix=\"/\">\n";
    for (const Picture &picture : pictures)
        out << "        <file>images/" << picture.name << "</file>\n";
    out << "    </qresource>\n</RCC>\n";
    // Returns false when the file cannot be opened or when the stream reports a write error.
    return out.status() == QTextStream::Ok;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created after the platform variable above is set and before the argument check; text layout
    // needs the application.
    QGuiApplication app(argc, argv);

    // Exit codes: 2 for wrong usage, 1 for a folder or file that cannot be written, and 0 when
    // everything is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources-folder>\n", argv[0]);
        return 2;
    }
    const QDir resources(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when images already exists.
    if (!resources.mkpath("images")) {
        std::fprintf(stderr, "cannot create %s/images\n", qPrintable(resources.path()));
        return 1;
    }

    const std::vector<Picture> pictures = catalogue();
    for (const Picture &picture : pictures) {
        const QString path = resources.filePath("images/" + picture.name);
        // The first failure stops the run: the images written before it stay, and resources.qrc is
        // not rewritten.
        if (!render(picture).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    // Written only after every image, so it never lists a picture that failed.
    if (!writeResourceFile(resources.filePath("resources.qrc"), pictures)) {
        std::fprintf(stderr, "cannot write %s/resources.qrc\n", qPrintable(resources.path()));
        return 1;
    }
    // %zu matches the size_t returned by size().
    std::printf("%zu images written to %s/images\n", pictures.size(), qPrintable(resources.path()));
    return 0;
}
