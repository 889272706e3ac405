#include "backend/signin/BeamsPicture.h"

#include "kit/controls/HexColor.h"
#include "kit/controls/SoftBlur.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Scheme {
    std::array<const char *, 3> base;
    double beamOpacity;
    double glowOpacity;
    double upperShade;
    double lowerShade;
};

constexpr Scheme darkScheme {{"#071006", "#10210B", "#182A10"}, 0.22, 0.10, 0.28, 0.40};
constexpr Scheme lightScheme {{"#FBFFF5", "#EFF8E2", "#E5F2CF"}, 0.30, 0.26, 0.03, 0.08};
constexpr std::array<const char *, 5> beamColours {"#D9F99D", "#BEF264", "#A3E635", "#84CC16", "#65A30D"};

QColor hex(const char *text, double opacity = 1.0)
{
    QColor c = HexColor::fromHex(QString::fromLatin1(text), QColor(0x007AFF));
    c.setAlphaF(opacity);
    return c;
}

QImage transparentImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

BeamsPicture::BeamsPicture(QSize size, bool dark)
    : m_size(size)
    , m_dark(dark)
{
    const Scheme &scheme = dark ? darkScheme : lightScheme;
    const double w = size.width();
    const double h = size.height();
    const QSize small(std::max(1, int(std::ceil(w * scale))), std::max(1, int(std::ceil(h * scale))));
    // The whole frame in points, a little past the view where the quarter size rounds up.
    const QRectF whole(QPointF(0, 0), QSizeF(small) / scale);

    m_base = QImage(small, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&m_base);
        p.scale(scale, scale);
        QLinearGradient base(0.15 * w, 0, 0.9 * w, h);
        base.setColorAt(0, hex(scheme.base[0]));
        base.setColorAt(0.5, hex(scheme.base[1]));
        base.setColorAt(1, hex(scheme.base[2]));
        p.fillRect(whole, base);
    }

    // The glow and the shade lie over the beams; one over the other they blend as one layer.
    m_overlay = transparentImage(small);
    {
        QPainter p(&m_overlay);
        p.scale(scale, scale);
        QRadialGradient glow(QPointF(0.5 * w, 0.42 * h), 0.72 * std::max(w, h));
        const double start = 40 / (0.72 * std::max(w, h));
        glow.setColorAt(0, QColor::fromRgbF(1, 1, 1, scheme.glowOpacity));
        glow.setColorAt(std::clamp(start, 0.0, 1.0), QColor::fromRgbF(1, 1, 1, scheme.glowOpacity));
        glow.setColorAt(1, Qt::transparent);
        p.fillRect(whole, glow);
        QLinearGradient shade(0, 0, 0, h);
        shade.setColorAt(0, QColor::fromRgbF(0, 0, 0, scheme.upperShade));
        shade.setColorAt(0.5, Qt::transparent);
        shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, scheme.lowerShade));
        p.fillRect(whole, shade);
    }

    // A beam only slides sideways with time, and a blur does not care where it is done: each beam is
    // blurred once, centred on 0, and placed for every frame.
    double blurSquares = 0;
    for (int i = 0; i < int(m_beams.size()); ++i) {
        const QColor c = hex(beamColours[size_t(i) % beamColours.size()], scheme.beamOpacity);
        const double b = 54 + 22 * (i % 3);
        const double u = -0.18 * w;
        const double l = 0.2 * w;
        QPainterPath shape;
        shape.moveTo(u - b, -80);
        shape.lineTo(u + b, -80);
        shape.lineTo(l + 0.55 * b, h + 120);
        shape.lineTo(l - 0.55 * b, h + 120);
        shape.closeSubpath();
        QLinearGradient fill(u, -80, l, h + 120);
        fill.setColorAt(0, Qt::transparent);
        fill.setColorAt(0.5, c);
        fill.setColorAt(1, Qt::transparent);

        // Blur filters pile up on the context: beam i lies under the blurs of beams 0...i,
        // and Gaussian blurs in a row add up as the root of their summed squares.
        const double radius = 22 + 5 * (i % 4);
        blurSquares += radius * radius;
        const double smallRadius = std::sqrt(blurSquares) * scale;
        const int margin = SoftBlur::reach(smallRadius) + 1;
        Beam &beam = m_beams[size_t(i)];
        beam.left = std::floor((u - b) * scale) - margin;
        const int right = int(std::ceil((l + 0.55 * b) * scale)) + margin;
        beam.sprite = transparentImage(QSize(right - int(beam.left), small.height()));
        {
            QPainter p(&beam.sprite);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(-beam.left, 0);
            p.scale(scale, scale);
            p.fillPath(shape, fill);
        }
        SoftBlur::blur(beam.sprite, smallRadius);
    }
}

double BeamsPicture::beamCentre(int index, double t, double width)
{
    const double speed = 0.32 + 0.035 * index;
    const double phase = 0.72 * index + t * speed;
    const double sway = 90 * ((std::sin(phase) + 1) / 2 - 0.5);
    return 0.125 * index * width + sway;
}

QImage BeamsPicture::stretched(const QImage &small, QSize size)
{
    const QImage source = small.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    if (source.isNull() || result.isNull())
        return result;
    // Where each target column and row samples the source, as the lower neighbour and the weight of the
    // upper one in 1/256ths; pixel centres line up, and the edges repeat.
    struct Tap {
        int low;
        int high;
        int weight;
    };
    const auto taps = [](int targetLength, int sourceLength) {
        std::vector<Tap> sampled(static_cast<size_t>(targetLength));
        const double step = double(sourceLength) / targetLength;
        for (int i = 0; i < targetLength; ++i) {
            const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, double(sourceLength - 1));
            const int low = int(at);
            sampled[size_t(i)] = {low, std::min(low + 1, sourceLength - 1), int((at - low) * 256 + 0.5)};
        }
        return sampled;
    };
    const std::vector<Tap> columns = taps(size.width(), source.width());
    const std::vector<Tap> rows = taps(size.height(), source.height());
    const auto mix = [](quint32 a, quint32 b, int weight) {
        // Two channels at a time: 0x00ff00ff lanes keep them apart.
        const quint32 rb
            = ((a & 0x00ff00ff) * quint32(256 - weight) + (b & 0x00ff00ff) * quint32(weight)) >> 8;
        const quint32 ag
            = (((a >> 8) & 0x00ff00ff) * quint32(256 - weight) + ((b >> 8) & 0x00ff00ff) * quint32(weight))
            >> 8;
        return (rb & 0x00ff00ff) | ((ag & 0x00ff00ff) << 8);
    };
    // Each source row stretched sideways once; every target row mixes two of them.
    std::vector<quint32> wide(size_t(source.height()) * size_t(size.width()));
    for (int y = 0; y < source.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(source.constScanLine(y));
        quint32 *out = wide.data() + size_t(y) * size_t(size.width());
        for (int x = 0; x < size.width(); ++x) {
            const Tap &tap = columns[size_t(x)];
            out[x] = mix(line[tap.low], line[tap.high], tap.weight);
        }
    }
    for (int y = 0; y < size.height(); ++y) {
        const Tap &tap = rows[size_t(y)];
        const quint32 *upper = wide.data() + size_t(tap.low) * size_t(size.width());
        const quint32 *lower = wide.data() + size_t(tap.high) * size_t(size.width());
        auto *out = reinterpret_cast<quint32 *>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            out[x] = mix(upper[x], lower[x], tap.weight);
    }
    return result;
}

QImage BeamsPicture::frame(double t) const
{
    QImage image = m_base.copy();
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < int(m_beams.size()); ++i) {
        const Beam &beam = m_beams[size_t(i)];
        p.drawImage(QPointF(beam.left + beamCentre(i, t, m_size.width()) * scale, 0), beam.sprite);
    }
    p.drawImage(QPointF(0, 0), m_overlay);
    return image;
}
