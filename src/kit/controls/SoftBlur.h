#pragma once

class QImage;

/// A Gaussian-looking blur (three box passes) of a premultiplied ARGB image, in place.
namespace SoftBlur {
void blur(QImage &image, double radius);
/// How many pixels past a shape's edge the blur of @p radius spreads it.
int reach(double radius);
} // namespace SoftBlur
