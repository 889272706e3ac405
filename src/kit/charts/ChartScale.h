#pragma once

#include <QList>
#include <QString>

/// Automatic axis marks: steps of 1, 2 or 5 × 10ⁿ, and the axis they make for a largest value.
///
///     ChartScale::axisFor(7.3)  // step 2, max 8, marks 0 2 4 6 8
namespace ChartScale {

/// The smallest of 1, 2, 5 × 10ⁿ that is at least `rough` (1 for a value that is not above 0).
double niceStep(double rough);

struct Axis {
    double step = 1;
    /// The top of the axis: the largest value rounded up to a whole step (one step for none).
    double max = 1;
    /// 0, step, 2 × step, … max.
    QList<double> marks;
};

/// An axis of about `targetMarks` steps (at most a few more) for values from 0 to `largest`.
Axis axisFor(double largest, int targetMarks = 4);

/// A mark's text: as many decimals as the step needs (0 for whole steps), "%.Nf" style.
QString markText(double value, double step);

} // namespace ChartScale
