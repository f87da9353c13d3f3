#include "tools/bitmaps/Artwork.h"

#include <cmath>

namespace artwork {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The whole travel is 270 degrees, leaving a 90 degree gap at the bottom. Both the dark track and
// the pointer angle in knobFrame use this value, so they end at the same place.
constexpr double kKnobSweep = 135.0 * kPi / 180.0;  // either side of twelve o'clock

// These two accents colour the lit arcs of the strips and are also the two ends of the bars on the
// panel and the splash.
const Colour kPitchAccent = rgb(64, 170, 240);
const Colour kFineTuneAccent = rgb(244, 168, 52);
const Colour kLabel = rgb(200, 205, 212);
const Colour kQuiet = rgb(120, 126, 136);

// Angle clockwise from twelve o'clock, in -pi..pi.
double clockAngle(double dx, double dy) { return std::atan2(dx, -dy); }

// The colour is captured by value, so a temporary may be passed in.
auto solid(const Colour& colour) {
    return [colour](double, double) { return colour; };
}

// mix clamps the fraction, so points beyond y0 or y1 take the end colours. The two must differ,
// because their distance is the divisor.
auto verticalGradient(const Colour& top, const Colour& bottom, double y0, double y1) {
    return [=](double, double y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}

auto horizontalGradient(const Colour& left, const Colour& right, double x0, double x1) {
    return [=](double x, double) { return mix(left, right, (x - x0) / (x1 - x0)); };
}

auto disc(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// The angles must satisfy from <= to within -pi..pi. An arc across six o'clock cannot be
// expressed, because clockAngle jumps from pi to -pi there.
auto arc(double cx, double cy, double inner, double outer, double from, double to) {
    return [=](double x, double y) {
        const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d2 < inner * inner || d2 > outer * outer) return false;
        const double a = clockAngle(x - cx, y - cy);
        return a >= from && a <= to;
    };
}

auto segment(double x0, double y0, double x1, double y1, double halfWidth) {
    return [=](double x, double y) {
        const double vx = x1 - x0;
        const double vy = y1 - y0;
        // t is the position of the nearest point on the line, 0 at the first end and 1 at the
        // second. Clamping it measures distance from the end points beyond the ends, which gives
        // round caps. The end points must differ, or this divides zero by zero.
        double t = ((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy);
        t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
        const double dx = x - (x0 + t * vx);
        const double dy = y - (y0 + t * vy);
        return dx * dx + dy * dy <= halfWidth * halfWidth;
    };
}

bool insideRoundedRect(double x, double y, double left, double top, double right, double bottom, double radius) {
    if (x < left || x > right || y < top || y > bottom) return false;
    // The point is compared with the nearest point of the rectangle shrunk by the radius. Along
    // the straight sides one difference is zero, so the distance test bites only in the corners.
    const double cx = x < left + radius ? left + radius : x > right - radius ? right - radius : x;
    const double cy = y < top + radius ? top + radius : y > bottom - radius ? bottom - radius : y;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

auto roundedFrame(double left, double top, double right, double bottom, double radius, double width) {
    return [=](double x, double y) {
        return insideRoundedRect(x, y, left, top, right, bottom, radius) &&
            !insideRoundedRect(x, y, left + width, top + width, right - width, bottom - width, radius - width);
    };
}

Box around(double cx, double cy, double r) {
    // The extra pixel on each side leaves room for the soft edge. A centre of 80 with radius 35
    // gives 44 to 116, the right end being exclusive.
    return {static_cast<int>(std::floor(cx - r - 1)), static_cast<int>(std::floor(cy - r - 1)),
            static_cast<int>(std::ceil(cx + r + 1)), static_cast<int>(std::ceil(cy + r + 1))};
}

void engravedLine(Canvas& canvas, int left, int right, int y) {
    canvas.fill(
        {left, y, right, y + 1}, [](double, double) { return true; }, solid(rgb(18, 19, 22)));
    canvas.fill(
        {left, y + 1, right, y + 2}, [](double, double) { return true; }, solid(rgb(62, 66, 74)));
}

void knobWell(Canvas& canvas, double cx, double cy) {
    canvas.fill(around(cx, cy, 35), disc(cx, cy, 35),
                verticalGradient(rgb(20, 21, 25), rgb(48, 51, 58), cy - 35, cy + 35));
    canvas.fill(around(cx, cy, 34), disc(cx, cy, 34), solid(rgb(27, 29, 33)));
}

void numberField(Canvas& canvas, int x, int y, int width, int height) {
    canvas.fill({x - 2, y - 2, x + width + 2, y + height + 2},
                roundedFrame(x - 1.5, y - 1.5, x + width + 1.5, y + height + 1.5, 3.0, 1.0),
                verticalGradient(rgb(14, 15, 18), rgb(70, 74, 82), y - 1.5, y + height + 1.5));
    canvas.fill(
        {x, y, x + width, y + height}, [](double, double) { return true; }, solid(rgb(22, 24, 28)));
}

Picture panel(const Fonts& fonts) {
    Canvas canvas(kPanelWidth, kPanelHeight);
    const Box whole{0, 0, kPanelWidth, kPanelHeight};
    canvas.fill(
        whole, [](double, double) { return true; },
        verticalGradient(rgb(50, 53, 60), rgb(30, 32, 37), 0, kPanelHeight));
    canvas.fill(whole, roundedFrame(0.5, 0.5, kPanelWidth - 0.5, kPanelHeight - 0.5, 6.0, 1.0), solid(rgb(78, 83, 92)));

    canvas.text(fonts.bold, "QUARVEL", 16, 31, 22, rgb(236, 238, 242), Align::Left, 1.0);
    canvas.text(fonts.regular, "PITCH SHIFTER", 304, 29, 9, kQuiet, Align::Right, 1.5);
    canvas.fill(
        {16, 38, 304, 40}, [](double, double) { return true; },
        horizontalGradient(kPitchAccent, kFineTuneAccent, 16, 304));

    const double pitchX = 80;
    const double fineX = 240;
    const double knobY = 102;
    knobWell(canvas, pitchX, knobY);
    knobWell(canvas, fineX, knobY);
    canvas.text(fonts.bold, "PITCH", pitchX, 62, 10, kLabel, Align::Centre, 1.2);
    canvas.text(fonts.bold, "FINE TUNE", fineX, 62, 10, kLabel, Align::Centre, 1.2);
    canvas.text(fonts.regular, "-12", pitchX - 36, 138, 9, kQuiet, Align::Right);
    canvas.text(fonts.regular, "+12", pitchX + 36, 138, 9, kQuiet, Align::Left);
    canvas.text(fonts.regular, "-50", fineX - 36, 138, 9, kQuiet, Align::Right);
    canvas.text(fonts.regular, "+50", fineX + 36, 138, 9, kQuiet, Align::Left);

    numberField(canvas, 40, 146, 80, 18);
    numberField(canvas, 200, 146, 80, 18);

    engravedLine(canvas, 16, 304, 178);
    engravedLine(canvas, 16, 304, 222);
    canvas.text(fonts.regular, "MARIVOX INTERNATIONAL", 16, 239, 8, kQuiet, Align::Left, 1.4);
    canvas.text(fonts.regular, "VOICE & INSTRUMENT PITCH", 304, 239, 8, kQuiet, Align::Right, 1.4);
    return {"background.png", kPanelWidth, kPanelHeight, canvas.rgba()};
}

void knobFrame(Canvas& canvas, int top, double value, const Colour& accent) {
    const double cx = kKnobSize / 2.0;
    const double cy = top + kKnobSize / 2.0;
    // A value of 0 gives -135 degrees, 0.5 gives 0 and 1 gives +135. Frame 12 of the 49 pitch
    // frames has the value 12/48 = 0.25 and so points to -67.5 degrees.
    const double angle = -kKnobSweep + 2.0 * kKnobSweep * value;
    // Each fill below is limited to this box, so a frame cannot paint into its neighbours in the
    // strip.
    const Box frame{0, top, kKnobSize, top + kKnobSize};

    // The track is half a pixel wider than the lit arc on both sides, which leaves a dark edge
    // around the light.
    canvas.fill(frame, arc(cx, cy, 26.5, 30.5, -kKnobSweep, kKnobSweep), solid(rgb(16, 17, 20)));
    // The knobs are bipolar: the lit arc runs from the centre position to the value.
    const double from = angle < 0.0 ? angle : 0.0;
    const double to = angle < 0.0 ? 0.0 : angle;
    // In the middle frame from and to are both zero and there is no arc to light.
    if (to - from > 1e-9) canvas.fill(frame, arc(cx, cy, 27.0, 30.0, from, to), solid(accent));
    canvas.fill(frame, segment(cx, cy - 31.5, cx, cy - 25.5, 0.6), solid(rgb(150, 156, 166)));

    // The shadow is larger than the cap and shifted down, so the cap hides it except for a
    // crescent that reaches two pixels below. It is translucent on a canvas that starts
    // transparent, so the background shows through.
    canvas.fill(frame, disc(cx, cy + 1.5, 23.0), solid(rgb(0, 0, 0, 0.35)));
    canvas.fill(frame, disc(cx, cy, 22.5), verticalGradient(rgb(104, 109, 119), rgb(40, 42, 48), cy - 22.5, cy + 22.5));
    // The face is shaded the opposite way to the cap around it, light at the bottom, which makes
    // it look hollowed.
    canvas.fill(frame, disc(cx, cy, 18.5), verticalGradient(rgb(58, 61, 68), rgb(78, 82, 91), cy - 18.5, cy + 18.5));
    // The angle runs clockwise from twelve o'clock and y grows downward, hence sine for x and
    // negated cosine for y. An angle of 0 gives (0, -1), straight up.
    const double s = std::sin(angle);
    const double c = -std::cos(angle);
    canvas.fill(frame, segment(cx + 5.0 * s, cy + 5.0 * c, cx + 16.0 * s, cy + 16.0 * c, 1.6),
                solid(rgb(242, 244, 247)));
}

Picture knobStrip(const std::string& fileName, int frames, const Colour& accent) {
    Canvas canvas(kKnobSize, kKnobSize * frames);
    // Dividing by frames - 1 makes the first frame exactly 0 and the last exactly 1, so at least
    // two frames are needed. An odd count also gives a frame at exactly 0.5.
    for (int i = 0; i < frames; ++i) knobFrame(canvas, i * kKnobSize, i / static_cast<double>(frames - 1), accent);
    return {fileName, kKnobSize, kKnobSize * frames, canvas.rgba()};
}

Picture about(const Fonts& fonts) {
    Canvas canvas(kPanelWidth, kPanelHeight);
    const Box whole{0, 0, kPanelWidth, kPanelHeight};
    canvas.fill(
        whole, [](double, double) { return true; },
        verticalGradient(rgb(24, 26, 31), rgb(10, 11, 14), 0, kPanelHeight));
    canvas.fill(whole, roundedFrame(0.5, 0.5, kPanelWidth - 0.5, kPanelHeight - 0.5, 6.0, 1.0), solid(rgb(70, 75, 84)));
    const double centre = kPanelWidth / 2.0;
    canvas.text(fonts.bold, "QUARVEL", centre, 92, 38, rgb(244, 245, 248), Align::Centre, 2.0);
    canvas.text(fonts.regular, "Real-time pitch shifter", centre, 118, 13, rgb(176, 182, 192), Align::Centre);
    canvas.fill(
        {110, 130, 210, 132}, [](double, double) { return true; },
        horizontalGradient(kPitchAccent, kFineTuneAccent, 110, 210));
    canvas.text(fonts.regular, "Pitch, fine tune and formant preservation", centre, 156, 10, kQuiet, Align::Centre);
    canvas.text(fonts.bold, "Marivox International", centre, 196, 12, kLabel, Align::Centre);
    canvas.text(fonts.regular, "Click to close", centre, 232, 9, rgb(96, 102, 112), Align::Centre);
    return {"about.png", kPanelWidth, kPanelHeight, canvas.rgba()};
}

}  // namespace

std::vector<Picture> drawAll(const Fonts& fonts) {
    std::vector<Picture> pictures;
    // The fonts are needed just during these calls; each returned picture owns its pixels.
    pictures.push_back(panel(fonts));
    pictures.push_back(knobStrip("knob_pitch.png", kPitchKnobFrames, kPitchAccent));
    pictures.push_back(knobStrip("knob_finetune.png", kFineTuneKnobFrames, kFineTuneAccent));
    pictures.push_back(about(fonts));
    return pictures;
}

}  // namespace artwork
