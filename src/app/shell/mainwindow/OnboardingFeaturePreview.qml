import QtQuick
import Velto.MainWindow
import QtQuick.Layouts
import Velto.Controls

// A page's illustration card: a tinted card holding a small moving mock-up of one area of
// the program. Fixed sample content only.
Item {
    id: root

    required property var page
    property bool animate: false
    readonly property var gradient: page.gradient || []
    readonly property bool hasPageColor: gradient.length > 0
    readonly property color pageColor: hasPageColor ? HexColor.fromHex(gradient[0]) : Theme.accent
    function pageColorOr(fallback) { return hasPageColor ? pageColor : fallback; }
    function faded(c, a) { return Qt.alpha(c, a); }

    readonly property color red: Theme.red
    readonly property color orange: Theme.orange
    readonly property color green: Theme.green
    readonly property color blue: Theme.blue
    readonly property color purple: Theme.purple
    readonly property color pink: Theme.pink
    readonly property color material: Theme.thinMaterial

    objectName: "onboardingFeaturePreview"
    implicitWidth: 360
    implicitHeight: 210
    Component.onCompleted: animate = true

    component Capsule: Rectangle {
        radius: height / 2
    }
    // Swings a property between two values for as long as the card shows.
    component Swing: SequentialAnimation {
        id: swing
        property QtObject target
        property string property
        property real from
        property real to
        property int duration
        property int easing: Easing.InOutQuad
        // The card stays made once the onboarding is left; hidden, it would still tick.
        running: root.animate && root.visible
        loops: Animation.Infinite
        NumberAnimation { target: swing.target; property: swing.property; from: swing.from; to: swing.to; duration: swing.duration; easing.type: swing.easing }
        NumberAnimation { target: swing.target; property: swing.property; from: swing.to; to: swing.from; duration: swing.duration; easing.type: swing.easing }
    }

    SoftShadow {
        anchors.fill: parent
        anchors.margins: -margin
        color: Qt.alpha(Theme.shadow, 0.08)
        cornerRadius: Theme.largeRadius
        blur: 16
        offsetY: 8
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.largeRadius
        color: Theme.controlBackground
        border.width: 1
        border.color: root.faded(Theme.primary, 0.08)
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.largeRadius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.faded(root.hasPageColor ? HexColor.fromHex(root.gradient[0]) : "transparent", 0.18) }
            GradientStop { position: 1; color: root.faded(root.gradient.length > 1 ? HexColor.fromHex(root.gradient[root.gradient.length - 1]) : root.pageColor, root.hasPageColor ? 0.18 : 0) }
        }
    }

    Loader {
        anchors.fill: parent
        anchors.margins: 24
        sourceComponent: [trackTime, organizeWork, insights, billing, menuBar][root.page.previewStyle || 0]
    }

    Component {
        id: trackTime
        ColumnLayout {
            spacing: 18
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Image {
                    Layout.preferredWidth: 42
                    Layout.preferredHeight: 42
                    source: "qrc:/qt/qml/Velto/SignIn/images/VeltoLogo.svg"
                    sourceSize: Qt.size(84, 84)
                }
                ColumnLayout {
                    spacing: 6
                    Capsule { implicitWidth: 128; implicitHeight: 8; color: root.faded(Theme.primary, 0.16) }
                    Capsule { implicitWidth: 92; implicitHeight: 6; color: root.faded(Theme.secondary, 0.2) }
                }
                Item { Layout.fillWidth: true }
                Rectangle {
                    id: dot
                    implicitWidth: 14
                    implicitHeight: 14
                    radius: width / 2
                    color: root.green
                    scale: 0.85
                    Swing { target: dot; property: "scale"; from: 0.85; to: 1.25; duration: 900 }
                }
            }
            PlainText {
                Layout.alignment: Qt.AlignHCenter
                text: root.animate ? "00:24:18" : "00:24:15"
                font.pixelSize: Theme.clockSize
                font.weight: Font.DemiBold
                font.family: "monospace"
                color: Theme.primaryText
            }
            Rectangle {
                id: bar
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 128
                implicitHeight: 10
                radius: Theme.rowRadius
                color: root.pageColor
                Swing { target: bar; property: "implicitWidth"; from: 128; to: 188; duration: 1800 }
            }
        }
    }

    Component {
        id: organizeWork
        RowLayout {
            spacing: 16
            ColumnLayout {
                spacing: 10
                Repeater {
                    model: [[root.pageColorOr(root.orange), 120, 0], [root.blue, 92, 18], [root.green, 138, 36],
                        [root.pink, 104, 36]]
                    delegate: RowLayout {
                        required property var modelData
                        Layout.leftMargin: modelData[2]
                        spacing: 8
                        Rectangle { implicitWidth: 10; implicitHeight: 10; radius: width / 2; color: modelData[0] }
                        Capsule { implicitWidth: modelData[1]; implicitHeight: 9; color: root.faded(Theme.primary, 0.14) }
                    }
                }
            }
            Item { Layout.fillWidth: true }
            // Narrower than the 130 of the design so the pile stays on the card.
            Item {
                implicitWidth: 104
                implicitHeight: 120
                Repeater {
                    model: [root.orange, root.blue, root.green]
                    delegate: Rectangle {
                        id: pile
                        required property int index
                        required property var modelData
                        property real swing: 0
                        width: 80
                        height: 54
                        radius: Theme.sheetRadius
                        color: root.faded(modelData, 0.82)
                        x: 4 + 20 * (index - 1)
                        y: 33 + 12 * (1 - index) + swing * (16 * (index - 1) - 12 * (1 - index))
                        rotation: 3 * (1 - index) + swing * (4 * (index - 1) - 3 * (1 - index))
                        Swing { target: pile; property: "swing"; from: 0; to: 1; duration: 1200; easing: Easing.InOutBack }
                    }
                }
            }
        }
    }

    Component {
        id: insights
        ColumnLayout {
            spacing: 16
            RowLayout {
                spacing: 8
                VeltoPhIcon { icon: "sparkle"; weight: VeltoIconWeight.Regular; size: 16; foreground: root.pageColorOr(root.purple) }
                Capsule { implicitWidth: 190; implicitHeight: 9; color: root.faded(Theme.primary, 0.16) }
            }
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 118
                Row {
                    anchors.bottom: parent.bottom
                    spacing: 12
                    Repeater {
                        model: [[root.purple, 72, 46], [root.pink, 56, 82], [root.blue, 92, 60], [root.orange, 62, 98],
                            [root.green, 108, 70]]
                        delegate: Rectangle {
                            id: chartBar
                            required property var modelData
                            anchors.bottom: parent.bottom
                            width: 34
                            height: modelData[1]
                            radius: Theme.radius
                            color: root.faded(modelData[0], 0.82)
                            Swing { target: chartBar; property: "height"; from: chartBar.modelData[1]; to: chartBar.modelData[2]; duration: 1200 }
                        }
                    }
                }
            }
            Capsule {
                id: insightLine
                implicitWidth: 154
                implicitHeight: 8
                color: root.faded(Theme.secondary, 0.18)
                Swing { target: insightLine; property: "implicitWidth"; from: 154; to: 224; duration: 1400 }
            }
        }
    }

    Component {
        id: billing
        RowLayout {
            spacing: 18
            Rectangle {
                implicitWidth: invoice.implicitWidth + 36
                implicitHeight: invoice.implicitHeight + 36
                radius: Theme.sheetRadius
                color: root.material
                ColumnLayout {
                    id: invoice
                    anchors.centerIn: parent
                    spacing: 12
                    Capsule { implicitWidth: 104; implicitHeight: 10; color: root.faded(Theme.primary, 0.18) }
                    Repeater {
                        model: 4
                        delegate: RowLayout {
                            required property int index
                            readonly property bool last: index === 3
                            spacing: 10
                            Capsule { implicitWidth: last ? 82 : 126; implicitHeight: 7; color: root.faded(Theme.secondary, 0.16) }
                            Item { Layout.fillWidth: true }
                            Capsule { implicitWidth: last ? 58 : 38; implicitHeight: 7; color: root.faded(root.pageColorOr(root.green), last ? 0.9 : 0.2) }
                        }
                    }
                }
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignVCenter
                spacing: 12
                VeltoPhIcon {
                    id: seal
                    Layout.alignment: Qt.AlignHCenter
                    icon: "seal-check"
                    weight: VeltoIconWeight.Fill
                    size: 38
                    foreground: root.pageColorOr(root.green)
                    scale: 0.82
                    Swing { target: seal; property: "scale"; from: 0.82; to: 1.0; duration: 900; easing: Easing.OutBack }
                }
                PlainText {
                    text: "$2,480"
                    font.pixelSize: Theme.displaySize
                    font.weight: Font.Bold
                    color: Theme.primaryText
                }
            }
        }
    }

    Component {
        id: menuBar
        ColumnLayout {
            spacing: 26
            component Pill: Rectangle {
                property alias text: pillText.text
                implicitHeight: 22
                radius: height / 2
                color: root.faded(Theme.primary, 0.08)
                PlainText {
                    id: pillText
                    anchors.centerIn: parent
                    font.pixelSize: Theme.calloutSize
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 38
                radius: Theme.sheetRadius
                color: root.material
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 18
                    anchors.rightMargin: 18
                    spacing: 10
                    Capsule { implicitWidth: 52; implicitHeight: 10; color: root.faded(Theme.secondary, 0.22) }
                    Item { Layout.fillWidth: true }
                    // A panel's tray as Linux shows it: other icons, then Velto's chip, whose
                    // running time is its tooltip.
                    Rectangle { implicitWidth: 14; implicitHeight: 14; radius: Theme.smallRadius; color: root.faded(Theme.secondary, 0.22) }
                    Rectangle { implicitWidth: 14; implicitHeight: 14; radius: Theme.smallRadius; color: root.faded(Theme.secondary, 0.22) }
                    Rectangle {
                        id: trayChip
                        objectName: "onboardingTrayChip"
                        implicitWidth: 20
                        implicitHeight: 20
                        radius: Theme.smallRadius
                        color: root.green
                        VeltoPhIcon {
                            anchors.centerIn: parent
                            icon: "play"
                            weight: VeltoIconWeight.Fill
                            size: 11
                            foreground: Theme.shellBackground
                        }
                    }
                }
            }
            // The chip's tooltip, under it at the panel's right.
            Pill {
                objectName: "onboardingTrayTooltip"
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: -20
                Layout.rightMargin: 4
                implicitWidth: 84
                text: root.animate ? "0:01:42" : "0:01:39"
            }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 270
                implicitHeight: menu.implicitHeight + 40
                radius: Theme.panelRadius
                color: root.faded(Theme.shellBackground, 0.82)
                ColumnLayout {
                    id: menu
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 12
                    Capsule { implicitWidth: 178; implicitHeight: 10; color: root.faded(Theme.primary, 0.14) }
                    Capsule {
                        id: menuBarLine
                        implicitWidth: 164
                        implicitHeight: 12
                        color: root.faded(root.pageColorOr(root.red), 0.82)
                        Swing { target: menuBarLine; property: "implicitWidth"; from: 164; to: 230; duration: 1500 }
                    }
                    Capsule { implicitWidth: 136; implicitHeight: 8; color: root.faded(Theme.secondary, 0.18) }
                }
            }
        }
    }
}
