#pragma once

class QImage;

/// A Gaussian-looking blur (three box passes) of a premultiplied ARGB image, in place.
namespace SoftBlur {
void blur(QImage &image, double radius);
}
