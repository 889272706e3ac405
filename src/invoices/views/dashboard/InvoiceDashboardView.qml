import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Velto.Controls
import Velto.Invoices

// The Overview of the Invoices screen: the period picker, then while loading a spinner, without
// figures the empty state, else the KPI cards, pipeline, ageing, overdue clients, top lists and
// recent invoices in one scrolling column; the reminder toast at the lower edge.
Item {
    id: view

    required property InvoiceDashboardModel model

    // Whether this visit's first frame was drawn: it shows the spinner, the figures are worked out
    // (or kept) after it.
    property bool drawn: false

    // Off screen the figures no longer follow the store; the next visit loads them.
    Component.onDestruction: view.model.disappear()

    AfterFirstFrame {
        visible: false
        onDrawn: {
            view.model.load();
            view.drawn = true;
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 12
            PlainText { text: "Invoice Overview"; font.pixelSize: Theme.title1Size; font.weight: Font.Bold }
            Item { Layout.fillWidth: true }
            Repeater {
                model: view.model.periods
                delegate: AbstractButton {
                    id: pill
                    required property string modelData
                    readonly property bool chosen: view.model.selectedPeriod === modelData
                    objectName: "period" + modelData
                    activeFocusOnTab: true
                    implicitWidth: pillText.implicitWidth + 20
                    implicitHeight: pillText.implicitHeight + 8
                    onClicked: view.model.selectedPeriod = modelData
                    Keys.onReturnPressed: clicked()
                    Keys.onSpacePressed: clicked()
                    background: Rectangle {
                        radius: Theme.radius
                        color: pill.chosen ? Theme.accent : "transparent"
                        border.width: pill.activeFocus ? 2 : 0
                        border.color: Theme.focusRing
                    }
                    contentItem: PlainText {
                        id: pillText
                        text: pill.modelData
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Theme.calloutSize
                        font.weight: pill.chosen ? Font.DemiBold : Font.Medium
                        color: pill.chosen ? Theme.textOnAccent : Theme.secondary
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator }

        ColumnLayout {
            objectName: "dashboardLoading"
            visible: view.model.isLoading || !view.drawn
            Layout.fillWidth: true
            Layout.fillHeight: true
            Item { Layout.fillHeight: true }
            Spinner { Layout.alignment: Qt.AlignHCenter; size: 20 }
            PlainText { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 12; text: "Loading dashboard…"; font.pixelSize: Theme.calloutSize; color: Theme.secondary }
            Item { Layout.fillHeight: true }
        }

        ColumnLayout {
            objectName: "dashboardEmpty"
            visible: view.drawn && !view.model.isLoading && !view.model.hasStats
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 16
            Item { Layout.fillHeight: true }
            VeltoPhIcon { Layout.alignment: Qt.AlignHCenter; icon: "chart-bar"; weight: VeltoIconWeight.Regular; size: 40; foreground: Theme.tertiary }
            PlainText { Layout.alignment: Qt.AlignHCenter; text: "No invoicing data yet"; font.pixelSize: Theme.titleSize; color: Theme.secondary }
            PlainText { Layout.alignment: Qt.AlignHCenter; text: "Create invoices to see your business insights here."; font.pixelSize: Theme.calloutSize; color: Theme.tertiary }
            Item { Layout.fillHeight: true }
        }

        // Made after each visit's first frame (the spinner until then), so that frame never waits
        // for the cards and rows. One list: the cards above the overdue clients as its header, each
        // overdue client a row (made only near the screen: a firm may have hundreds), the cards
        // below as its footer.
        Loader {
            id: content
            active: view.drawn
            visible: !view.model.isLoading && view.model.hasStats
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: ListView {
                id: scroll
                objectName: "dashboardContent"
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                // Rows just past either edge are made ahead, so a scroll finds them drawn.
                cacheBuffer: Math.max(0, height)
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                model: view.model.overdueClientRows

                header: Item {
                    width: scroll.width
                    implicitHeight: above.implicitHeight
                    ColumnLayout {
                        id: above
                        x: 20
                        width: scroll.width - 40
                        spacing: 24
                        Item { Layout.preferredHeight: -4 }
                        PlainText {
                            objectName: "leftOutLine"
                            visible: text.length > 0
                            Layout.fillWidth: true
                            text: view.model.leftOutText
                            font.pixelSize: Theme.captionSize
                            color: Theme.secondary
                            wrapMode: Text.WordWrap
                        }
                        GridLayout {
                            Layout.fillWidth: true
                            columns: view.width < 640 ? 1 : 3
                            columnSpacing: 14
                            rowSpacing: 14
                            Repeater {
                                model: view.model.kpiCards
                                delegate: DashboardKpiCard {
                                    required property var modelData
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 10
                                    card: modelData
                                }
                            }
                        }
                        DashboardPipelineCard { model: view.model }
                        DashboardAgingCard { aging: view.model.aging }
                        DashboardOverdueHeader { model: view.model }
                    }
                }
                delegate: DashboardOverdueClientRow {
                    x: 20
                    width: scroll.width - 40
                    dashboard: view.model
                }
                footer: Item {
                    width: scroll.width
                    implicitHeight: below.implicitHeight
                    ColumnLayout {
                        id: below
                        x: 20
                        width: scroll.width - 40
                        spacing: 24
                        DashboardOverdueFooter {}
                        GridLayout {
                            Layout.fillWidth: true
                            columns: view.width < 640 ? 1 : 2
                            columnSpacing: 16
                            rowSpacing: 16
                            DashboardTopCard {
                                Layout.alignment: Qt.AlignTop
                                Layout.preferredWidth: 10
                                title: "Top clients"
                                emptyText: "No client data yet"
                                rows: view.model.topClients
                            }
                            DashboardTopCard {
                                Layout.alignment: Qt.AlignTop
                                Layout.preferredWidth: 10
                                title: "Top projects"
                                emptyText: "No project data yet"
                                rows: view.model.topProjects
                                showsDots: true
                            }
                        }
                        DashboardRecentCard { rows: view.model.recentInvoices }
                        Item { Layout.preferredHeight: 4 }
                    }
                }
            }
        }
    }

    ScrollFadeModifier { target: content; visible: content.visible && content.item !== null; color: Theme.shellCard }

    DashboardToast {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        shown: view.model.toastVisible
        message: view.model.toastMessage
        isError: view.model.toastIsError
    }
}
