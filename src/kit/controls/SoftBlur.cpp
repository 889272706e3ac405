#include "kit/controls/SoftBlur.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace SoftBlur {

namespace {

// One box pass of half width `r` along rows (horizontal) or columns, with edge clamping. The pixels are
// reached through one pointer taken once: scanLine() on a non-const image checks for sharing every call.
void boxPass(QImage &image, int r, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    // Step from one pixel of a line to the next, and from one line to the next.
    const qsizetype step = horizontal ? 1 : stride;
    const qsizetype lineStep = horizontal ? stride : 1;
    std::vector<QRgb> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        QRgb *first = reinterpret_cast<QRgb *>(bits) + l * lineStep;
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = first[i * step];
        int a = 0, red = 0, g = 0, b = 0;
        auto add = [&](QRgb p, int sign) {
            a += sign * qAlpha(p);
            red += sign * qRed(p);
            g += sign * qGreen(p);
            b += sign * qBlue(p);
        };
        for (int i = -r; i <= r; ++i)
            add(line[size_t(std::clamp(i, 0, length - 1))], 1);
        const int span = 2 * r + 1;
        for (int i = 0; i < length; ++i) {
            first[i * step] = qRgba(red / span, g / span, b / span, a / span);
            add(line[size_t(std::clamp(i - r, 0, length - 1))], -1);
            add(line[size_t(std::clamp(i + r + 1, 0, length - 1))], 1);
        }
    }
}

// Three box passes of half width sigma approximate a Gaussian of that sigma; a blur "radius" is about two
// sigmas.
int boxHalfWidth(double radius)
{
    return std::max(1, int(std::lround(radius / 2.0)));
}

} // namespace

void blur(QImage &image, double radius)
{
    if (radius < 0.5 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int r = boxHalfWidth(radius);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, r, true);
        boxPass(image, r, false);
    }
}

int reach(double radius)
{
    return radius < 0.5 ? 0 : 3 * boxHalfWidth(radius);
}

} // namespace SoftBlur
