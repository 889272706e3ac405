import QtQuick
import QtQuick.Controls
import Velto.Controls

// The reports header's Compare button: opens the comparison picker over the visible reports;
// disabled, and saying why, while fewer than two are visible.
Button {
    id: button

    required property int visibleReportCount

    objectName: "compareReportsButton"
    // As the header's other actions: plain until pressed.
    flat: true
    font.pixelSize: Theme.calloutSize
    text: "Compare"
    iconName: "columns"
    enabled: button.visibleReportCount >= 2
    Accessible.name: "Compare reports"
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: button.enabled ? "Compare two equivalent reports"
                                 : "Compare needs at least two reports in the list"
    Keys.onReturnPressed: clicked()
}
