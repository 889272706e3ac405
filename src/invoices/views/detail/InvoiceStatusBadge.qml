import QtQuick
import Velto.Controls

// The status capsule: "Draft", "Sent", "Paid" or "Overdue" (overdue wins), in its colour on the same
// colour at 12 % opacity.
Rectangle {
    id: badge

    required property string label
    /// "draft", "sent", "paid" or "overdue".
    required property string tone

    readonly property color toneColor: tone === "overdue" ? Theme.error
        : tone === "sent" ? Theme.blueLabel
        : tone === "paid" ? (Theme.greenLabel)
        : Theme.secondary

    implicitWidth: text.implicitWidth + 16
    implicitHeight: text.implicitHeight + 6
    radius: height / 2
    color: Qt.alpha(toneColor, 0.12)

    PlainText {
        id: text
        objectName: "statusBadgeText"
        anchors.centerIn: parent
        text: badge.label
        color: badge.toneColor
        font.pixelSize: Theme.captionSize
        font.weight: Font.DemiBold
    }
}
