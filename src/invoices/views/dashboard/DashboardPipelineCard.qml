import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.Charts
import Velto.Invoices

// "Time → Money": the weeks of the chosen period as stacked bars of unbilled, billed, invoiced and
// paid amounts, with the legend in the header.
DashboardCard {
    id: card

    required property InvoiceDashboardModel model
    readonly property var stages: {
        const stages = [
            { name: "Unbilled", color: Theme.purple, opacity: 0.75 },
            { name: "Billed", color: Theme.blue, opacity: 0.75 },
            { name: "Invoiced", color: Theme.accent, opacity: 0.85 },
            { name: "Paid", color: Theme.green, opacity: 0.9 }
        ];
        // Invoiced is the accent; a stage whose colour reads as it (Billed under the default blue
        // accent) takes the first spare that reads as no other stage, so each has its own.
        const near = (a, b) => Math.hypot(a.r - b.r, a.g - b.g, a.b - b.b) < 0.2;
        const spares = [Theme.cyan, Theme.pink, Theme.yellow, Theme.orange];
        for (const stage of stages) {
            if (stage.name === "Invoiced" || !near(stage.color, Theme.accent))
                continue;
            const free = spares.find(c => !stages.some(other => other !== stage && near(c, other.color)));
            if (free !== undefined)
                stage.color = free;
        }
        return stages;
    }

    spacing: 14
    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 120
            spacing: 2
            PlainText { Layout.fillWidth: true; text: "Time → Money"; font.pixelSize: Theme.subheadlineSize; font.weight: Font.DemiBold; elide: Text.ElideRight }
            PlainText { Layout.fillWidth: true; text: "Weekly view of how tracked time becomes revenue"; font.pixelSize: Theme.captionSize; color: Theme.secondary; elide: Text.ElideRight }
        }
        RowLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 14
            Repeater {
                model: card.stages
                delegate: RowLayout {
                    required property var modelData
                    spacing: 5
                    Rectangle { objectName: "legendDot" + modelData.name; width: 7; height: 7; radius: width / 2; color: modelData.color }
                    PlainText { text: modelData.name; font.pixelSize: Theme.captionSize; color: Theme.secondary }
                }
            }
        }
    }
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 220
        PlainText {
            objectName: "pipelineEmpty"
            visible: card.model.pipelineEmpty
            anchors.centerIn: parent
            text: "No pipeline data in this period yet"
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
        }
        StackedBarChart {
            objectName: "pipelineChart"
            visible: !card.model.pipelineEmpty
            anchors.fill: parent
            model: card.model.pipeline
            barWidth: card.model.pipelineBarWidth
            axisWidth: 44
            labelHeight: 20
            // The model labels only the weeks that get a mark.
            labelWidth: 0
            seriesColors: card.stages.map(s => Qt.alpha(s.color, s.opacity))
        }
    }
}
