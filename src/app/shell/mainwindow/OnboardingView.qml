import QtQuick
import Velto.MainWindow
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The five-page introduction: a card, a title and three feature lines per page, Back and
// Next between pages, Skip or Get Started to leave.
Rectangle {
    id: root

    required property OnboardingModel model
    readonly property var page: model ? model.page : ({})
    readonly property color pageColor: page.gradient && page.gradient.length > 0
                                       ? HexColor.fromHex(page.gradient[0]) : Theme.accent

    property real iconOffset: -20
    property real iconOpacity: 0
    property real titleOffset: -20
    property real titleOpacity: 0
    property real featuresOffset: -20
    property real featuresOpacity: 0

    objectName: "onboardingView"
    implicitWidth: 600
    implicitHeight: 580
    radius: Theme.sheetRadius
    color: Theme.shellBackground

    function animateIn() {
        entrance.stop();
        iconOffset = titleOffset = featuresOffset = -20;
        iconOpacity = titleOpacity = featuresOpacity = 0;
        entrance.start();
    }
    onPageChanged: animateIn()
    Component.onCompleted: animateIn()

    component Drop: ParallelAnimation {
        id: drop
        property string offset
        property string fade
        property int delay
        SequentialAnimation {
            PauseAnimation { duration: drop.delay }
            ParallelAnimation {
                NumberAnimation { target: root; property: drop.offset; to: 0; duration: 500; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
                NumberAnimation { target: root; property: drop.fade; to: 1; duration: 400; easing.type: Easing.OutCubic }
            }
        }
    }
    ParallelAnimation {
        id: entrance
        Drop { offset: "iconOffset"; fade: "iconOpacity"; delay: 50 }
        Drop { offset: "titleOffset"; fade: "titleOpacity"; delay: 150 }
        Drop { offset: "featuresOffset"; fade: "featuresOpacity"; delay: 280 }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item { Layout.fillHeight: true }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.topMargin: 28
            spacing: 20

            // Made anew per page, so its mock-up starts from the beginning.
            Repeater {
                model: [root.page.id]
                delegate: OnboardingFeaturePreview {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 360
                    Layout.preferredHeight: 210
                    page: root.page
                    transform: Translate { y: root.iconOffset }
                    opacity: root.iconOpacity
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                transform: Translate { y: root.titleOffset }
                opacity: root.titleOpacity
                PlainText {
                    objectName: "onboardingTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: root.page.title
                    font.pixelSize: Theme.heroSize
                    font.weight: Font.Bold
                    color: Theme.primaryText
                }
                PlainText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: root.page.subtitle
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.titleSize
                    color: Theme.secondary
                }
            }

            ColumnLayout {
                objectName: "featureList"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
                spacing: 10
                transform: Translate { y: root.featuresOffset }
                opacity: root.featuresOpacity
                Repeater {
                    model: root.page.features
                    delegate: RowLayout {
                        required property string modelData
                        spacing: 10
                        VeltoPhIcon {
                            icon: "check-circle"
                            weight: VeltoIconWeight.Fill
                            size: 14
                            foreground: root.pageColor
                        }
                        PlainText {
                            text: modelData
                            font.pixelSize: Theme.bodySize
                            color: Theme.secondary
                        }
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }

        Row {
            objectName: "pageDots"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            Layout.bottomMargin: 20
            spacing: 8
            Repeater {
                model: root.model ? root.model.pageCount : 0
                delegate: Rectangle {
                    required property int index
                    readonly property bool current: index === root.model.currentPage
                    width: current ? 20 : 8
                    height: 8
                    radius: Theme.smallRadius
                    color: current ? Theme.accent
                                   : Qt.alpha(Theme.secondary, 0.3)
                    Behavior on width { SpringAnimation { spring: 4; damping: 0.35 } }
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.bottomMargin: 28
            spacing: 16

            component TextOnlyButton: AbstractButton {
                id: textButton
                property color textColor
                focusPolicy: Qt.NoFocus
                contentItem: PlainText {
                    text: textButton.text
                    font.pixelSize: Theme.subheadlineSize
                    font.weight: Font.Medium
                    color: textButton.textColor
                    opacity: textButton.down ? 0.6 : 1
                }
                background: null
            }
            component ProminentButton: AbstractButton {
                id: prominent
                focusPolicy: Qt.NoFocus
                implicitWidth: Math.max(92, label.implicitWidth + 32)
                implicitHeight: 32
                contentItem: PlainText {
                    id: label
                    text: prominent.text
                    color: Theme.textOnColour
                    font.pixelSize: Theme.subheadlineSize
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: Theme.rowRadius
                    color: prominent.down ? Qt.darker(Theme.accent, 1.15) : Theme.accent
                }
            }

            TextOnlyButton {
                objectName: "onboardingBack"
                visible: root.model && root.model.showsBack
                text: qsTr("Back")
                textColor: Theme.secondary
                onClicked: root.model.back()
            }
            Item { Layout.fillWidth: true }
            TextOnlyButton {
                objectName: "onboardingSkip"
                visible: root.model && !root.model.isLastPage
                text: qsTr("Skip")
                textColor: Theme.tertiary
                onClicked: root.model.complete()
            }
            ProminentButton {
                objectName: "onboardingNext"
                visible: root.model && !root.model.isLastPage
                text: qsTr("Next")
                onClicked: root.model.next()
            }
            ProminentButton {
                objectName: "onboardingGetStarted"
                visible: root.model && root.model.isLastPage
                text: qsTr("Get Started")
                onClicked: root.model.complete()
            }
        }
    }
}
