#pragma once

#include <QList>
#include <QPointF>
#include <QVariantList>

/// The smoothed line of a sparkline: a centripetal Catmull-Rom curve (parameter 0.5, so it never
/// loops or overshoots wildly) through the values, sampled into points on a unit square (x from 0
/// to 1 left to right, y from 0 at the base line to 1 at the largest value). The chart kit's
/// SparklineArea draws them.
namespace SparklineCurve {

/// Empty when there are no values or all are 0: the sparkline is then a flat hairline.
QList<QPointF> points(const QList<double> &values, int samplesPerSegment = 8);
/// The same as [{x, y}, …] for QML.
QVariantList pointList(const QList<double> &values);

} // namespace SparklineCurve
