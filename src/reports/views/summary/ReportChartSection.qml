import QtQuick
import Velto.Reports.Summary
import Velto.Charts

// The period's stacked hours chart: a column per bucket, a segment per task (a year's months in
// grey), the H:MM total and the bucket's time or date under each column, whole-hour marks.
StackedBarChart {
    required property SummaryWorkspaceModel screen

    objectName: "reportChartSection"
    model: screen.chart
    animated: screen.hasLoadedOnce
}
