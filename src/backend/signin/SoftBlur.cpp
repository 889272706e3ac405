#include "backend/signin/SoftBlur.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace SoftBlur {

namespace {

// One box pass of half width `r` along rows (horizontal) or columns, with edge clamping.
void boxPass(QImage &image, int r, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<QRgb> line(length);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> QRgb & {
            return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(l))[i]
                              : reinterpret_cast<QRgb *>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i)
            line[i] = at(i);
        int a = 0, red = 0, g = 0, b = 0;
        auto add = [&](QRgb p, int sign) {
            a += sign * qAlpha(p);
            red += sign * qRed(p);
            g += sign * qGreen(p);
            b += sign * qBlue(p);
        };
        for (int i = -r; i <= r; ++i)
            add(line[std::clamp(i, 0, length - 1)], 1);
        const int span = 2 * r + 1;
        for (int i = 0; i < length; ++i) {
            at(i) = qRgba(red / span, g / span, b / span, a / span);
            add(line[std::clamp(i - r, 0, length - 1)], -1);
            add(line[std::clamp(i + r + 1, 0, length - 1)], 1);
        }
    }
}

} // namespace

void blur(QImage &image, double radius)
{
    if (radius < 0.5 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Three box passes of half width sigma approximate a Gaussian of that sigma; a blur
    // "radius" is about two sigmas.
    const int r = std::max(1, int(std::lround(radius / 2.0)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, r, true);
        boxPass(image, r, false);
    }
}

} // namespace SoftBlur
