#include "kit/charts/SparklineCurve.h"

#include <algorithm>
#include <cmath>

namespace {

/// The knot distance of the centripetal parameterisation: |p1 − p0|^0.5.
double sparkKnot(const QPointF &a, const QPointF &b)
{
    const double d = std::hypot(b.x() - a.x(), b.y() - a.y());
    return std::max(1e-9, std::sqrt(d));
}

/// A point of the Catmull-Rom segment p1 → p2 at u in [0, 1] (Barry and Goldman's pyramid).
QPointF sparkPoint(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3, double u)
{
    const double t0 = 0;
    const double t1 = t0 + sparkKnot(p0, p1);
    const double t2 = t1 + sparkKnot(p1, p2);
    const double t3 = t2 + sparkKnot(p2, p3);
    const double t = t1 + (t2 - t1) * u;
    const auto lerp = [](const QPointF &a, const QPointF &b, double ta, double tb, double at) {
        return a * ((tb - at) / (tb - ta)) + b * ((at - ta) / (tb - ta));
    };
    const QPointF a1 = lerp(p0, p1, t0, t1, t);
    const QPointF a2 = lerp(p1, p2, t1, t2, t);
    const QPointF a3 = lerp(p2, p3, t2, t3, t);
    const QPointF b1 = lerp(a1, a2, t0, t2, t);
    const QPointF b2 = lerp(a2, a3, t1, t3, t);
    return lerp(b1, b2, t1, t2, t);
}

} // namespace

namespace SparklineCurve {

QList<QPointF> points(const QList<double> &values, int samplesPerSegment)
{
    const bool flat
        = std::all_of(values.cbegin(), values.cend(), [](double v) { return v == 0 || !std::isfinite(v); });
    if (values.isEmpty() || flat)
        return {};
    double low = 0;
    double high = 0;
    for (double v : values) {
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    const double span = high - low > 0 ? high - low : 1;
    QList<QPointF> knots;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const double v = std::isfinite(values.at(i)) ? values.at(i) : 0;
        const double x = values.size() == 1 ? 0 : double(i) / double(values.size() - 1);
        knots.append({x, (v - low) / span});
    }
    if (knots.size() == 1)
        return {knots.first(), {1, knots.first().y()}};
    QList<QPointF> curve {knots.first()};
    for (qsizetype i = 0; i + 1 < knots.size(); ++i) {
        // The ends repeat themselves, mirrored, so the first and last segments keep their slope.
        const QPointF p1 = knots.at(i);
        const QPointF p2 = knots.at(i + 1);
        const QPointF p0 = i > 0 ? knots.at(i - 1) : p1 * 2 - p2;
        const QPointF p3 = i + 2 < knots.size() ? knots.at(i + 2) : p2 * 2 - p1;
        for (int s = 1; s <= samplesPerSegment; ++s) {
            QPointF p = sparkPoint(p0, p1, p2, p3, double(s) / samplesPerSegment);
            p.setY(std::clamp(p.y(), 0.0, 1.0));
            curve.append(p);
        }
    }
    return curve;
}

QVariantList pointList(const QList<double> &values)
{
    QVariantList list;
    for (const QPointF &p : points(values))
        list.append(QVariantMap {{QStringLiteral("x"), p.x()}, {QStringLiteral("y"), p.y()}});
    return list;
}

} // namespace SparklineCurve
