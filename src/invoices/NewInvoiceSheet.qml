import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices

// The new-invoice sheet, 640 × 660, in the kit's sheet frame: the client, that client's unbilled
// time (ticked one by one, all, or by a quick range; one line each or combined), lines typed by
// hand, the invoice's details and its totals; Cancel then Save as Draft. Escape cancels; Ctrl+Return
// saves while a line is there. Names and notes are plain text.
SheetFrame {
    id: root

    required property NewInvoiceSheetModel model

    objectName: "newInvoiceSheet"
    title: "Create Invoice"
    actionText: "Save as Draft"
    actionObjectName: "saveDraftButton"
    actionEnabled: root.model.canSave
    width: 640
    height: 660
    implicitWidth: 640
    implicitHeight: 660
    maximumBodyHeight: 660
    onCancelled: root.model.cancel()
    onAccepted: root.model.save()

    footerLeading: [
        BusyIndicator {
            visible: root.model.isSaving
            running: visible
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
        },
        PlainText {
            objectName: "saveError"
            visible: root.model.saveError.length > 0
            text: root.model.saveError
            color: Theme.error
            font.pixelSize: Theme.calloutSize
            elide: Text.ElideRight
            Layout.maximumWidth: 360
        }
    ]

    component Caption: PlainText {
        font.pixelSize: Theme.calloutSize
        color: Theme.tertiary
    }
    component HeaderCell: PlainText {
        font.pixelSize: Theme.footnoteSize
        font.weight: Font.DemiBold
        color: Theme.tertiary
    }
    component SmallButton: Button {
        font.pixelSize: Theme.captionSize
        implicitHeight: 24
    }
    component Table: Rectangle {
        default property alias rows: column.data
        Layout.fillWidth: true
        implicitHeight: column.implicitHeight
        color: Theme.cardBackground
        radius: Theme.rowRadius
        border.width: 1
        border.color: Theme.separator
        clip: true
        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
        }
    }

    // Client
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SettingsSectionHeader { title: "Client" }
        ComboBox {
            id: clientPicker
            objectName: "clientPicker"
            Layout.preferredWidth: 280
            readonly property var rows: [{ id: "", name: "Select a client…" }].concat(root.model.clientOptions)
            model: rows
            textRole: "name"
            valueRole: "id"
            currentIndex: Math.max(0, rows.findIndex(row => row.id === root.model.selectedClientId))
            onActivated: root.model.selectedClientId = currentValue
            Accessible.name: "Client"
        }
    }

    // Unbilled time of the client
    ColumnLayout {
        objectName: "unbilledSection"
        visible: root.model.hasClient
        Layout.fillWidth: true
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            SettingsSectionHeader { title: "Unbilled Time Entries" }
            Item { Layout.fillWidth: true }
            SmallButton {
                objectName: "selectAllButton"
                visible: root.model.hasEntries
                flat: true
                text: root.model.selectAllTitle
                onClicked: root.model.toggleSelectAll()
            }
        }
        RowLayout {
            visible: root.model.hasEntries
            spacing: 8
            PlainText {
                text: "Quick select"
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
            SmallButton { text: "Previous month"; onClicked: root.model.selectPreviousMonth() }
            SmallButton { text: "Previous 15 days"; onClicked: root.model.selectPreviousFifteenDays() }
            SmallButton { objectName: "thisMonthButton"; text: "This month"; onClicked: root.model.selectThisMonth() }
        }
        CheckBox {
            objectName: "combineToggle"
            visible: root.model.hasEntries
            text: "Combine selected time into one invoice line"
            checked: root.model.combine
            onToggled: root.model.combine = checked
        }
        TextField {
            objectName: "combinedDescription"
            visible: root.model.hasEntries && root.model.combine
            Layout.fillWidth: true
            placeholderText: "Line item description"
            font.pixelSize: Theme.calloutSize
            text: root.model.combinedDescription
            onTextEdited: root.model.combinedDescription = text
        }
        Table {
            id: entryTable
            // As wide as the widest long date of the year, so no date runs into the task.
            readonly property real dateColumnWidth: {
                let widest = 70;
                for (let month = 0; month < 12; ++month)
                    widest = Math.max(widest, dateMetrics.advanceWidth(
                        DateText.longDate(new Date(2026, month, 28))));
                return Math.ceil(widest) + 2;
            }
            visible: root.model.hasEntries
            FontMetrics {
                id: dateMetrics
                font.family: Theme.fontFamily
                font.pixelSize: Theme.calloutSize
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 6
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                spacing: 8
                Item { Layout.preferredWidth: 20 }
                HeaderCell { text: "Date"; Layout.preferredWidth: entryTable.dateColumnWidth }
                HeaderCell { text: "Task"; Layout.fillWidth: true; Layout.minimumWidth: 80 }
                HeaderCell { text: "Hours"; Layout.preferredWidth: 50; horizontalAlignment: Text.AlignRight }
                HeaderCell { text: "Rate"; Layout.preferredWidth: 70; horizontalAlignment: Text.AlignRight }
                HeaderCell { text: "Amount"; Layout.preferredWidth: 80; horizontalAlignment: Text.AlignRight }
            }
            ListView {
                id: entryList
                objectName: "entryList"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 220)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: root.model.entries
                ScrollBar.vertical: ScrollBar {}
                delegate: Rectangle {
                    required property string entryId
                    required property string dateText
                    required property string taskText
                    required property string hoursText
                    required property string rateText
                    required property string amountText
                    required property bool included
                    required property int index
                    width: entryList.width
                    implicitHeight: 34
                    color: included ? Qt.alpha(Theme.accent, 0.05) : "transparent"
                    Rectangle {
                        visible: index > 0
                        x: 36
                        width: parent.width - 36
                        height: 1
                        color: Theme.separator
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        spacing: 8
                        CheckBox {
                            objectName: "entryCheck"
                            Layout.preferredWidth: 20
                            checked: included
                            onToggled: root.model.setEntryIncluded(entryId, checked)
                            Accessible.name: taskText + " " + dateText
                        }
                        PlainText { text: dateText; Layout.preferredWidth: entryTable.dateColumnWidth; color: Theme.secondary; font.pixelSize: Theme.calloutSize }
                        PlainText {
                            objectName: "entryTask"
                            text: taskText
                            Layout.fillWidth: true
                            Layout.minimumWidth: 80
                            elide: Text.ElideRight
                            font.pixelSize: Theme.calloutSize
                        }
                        PlainText { text: hoursText; Layout.preferredWidth: 50; horizontalAlignment: Text.AlignRight; font.family: "monospace"; font.pixelSize: Theme.calloutSize }
                        PlainText { text: rateText; Layout.preferredWidth: 70; horizontalAlignment: Text.AlignRight; font.family: "monospace"; font.pixelSize: Theme.calloutSize; color: Theme.secondary }
                        PlainText { text: amountText; Layout.preferredWidth: 80; horizontalAlignment: Text.AlignRight; font.family: "monospace"; font.pixelSize: Theme.calloutSize; font.weight: Font.Medium }
                    }
                }
            }
        }
        Caption {
            objectName: "noUnbilledText"
            visible: !root.model.hasEntries
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            topPadding: 16
            bottomPadding: 16
            text: "No unbilled time entries for this client."
        }
    }

    // Lines typed by hand
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            SettingsSectionHeader { title: "Manual Line Items" }
            Item { Layout.fillWidth: true }
            SmallButton {
                objectName: "addItemButton"
                text: "Add Item"
                iconName: "plus"
                onClicked: root.model.addManualLine()
            }
        }
        Caption {
            visible: root.model.manualLines.length === 0
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            topPadding: 16
            bottomPadding: 16
            text: "No manual line items. Tap + to add one."
        }
        Table {
            visible: root.model.manualLines.length > 0
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 6
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                spacing: 8
                Item { Layout.preferredWidth: 20 }
                HeaderCell { text: "Description"; Layout.fillWidth: true; Layout.minimumWidth: 120 }
                HeaderCell { text: "Qty"; Layout.preferredWidth: 60; horizontalAlignment: Text.AlignRight }
                HeaderCell { text: "Rate"; Layout.preferredWidth: 80; horizontalAlignment: Text.AlignRight }
                HeaderCell { text: "Amount"; Layout.preferredWidth: 80; horizontalAlignment: Text.AlignRight }
            }
            Repeater {
                model: root.model.manualLineCount
                delegate: RowLayout {
                    id: lineRow
                    required property int index
                    // Empty for the moment a removed line's row outlives it.
                    readonly property var line: root.model.manualLines[index]
                        ?? ({ id: "", description: "", quantityText: "", rateText: "", amountText: "" })
                    Layout.fillWidth: true
                    Layout.margins: 8
                    spacing: 8
                    Button {
                        objectName: "removeLineButton"
                        flat: true
                        iconName: "trash"
                        implicitWidth: 24
                        implicitHeight: 24
                        ToolTip.visible: hovered
                        ToolTip.text: "Remove line item"
                        Accessible.name: "Remove line item"
                        onClicked: root.model.removeManualLine(lineRow.line.id)
                    }
                    TextField {
                        objectName: "lineDescription"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 120
                        placeholderText: "Description"
                        font.pixelSize: Theme.calloutSize
                        text: lineRow.line.description
                        onTextEdited: root.model.setManualDescription(lineRow.line.id, text)
                    }
                    TextField {
                        objectName: "lineQuantity"
                        Layout.preferredWidth: 60
                        placeholderText: "Qty"
                        horizontalAlignment: Text.AlignRight
                        font.family: "monospace"
                        font.pixelSize: Theme.calloutSize
                        text: lineRow.line.quantityText
                        onEditingFinished: root.model.commitManualQuantity(lineRow.line.id, text)
                    }
                    TextField {
                        objectName: "lineRate"
                        Layout.preferredWidth: 80
                        placeholderText: "Rate"
                        horizontalAlignment: Text.AlignRight
                        font.family: "monospace"
                        font.pixelSize: Theme.calloutSize
                        text: lineRow.line.rateText
                        onEditingFinished: root.model.commitManualRate(lineRow.line.id, text)
                    }
                    PlainText {
                        Layout.preferredWidth: 80
                        horizontalAlignment: Text.AlignRight
                        font.family: "monospace"
                        font.pixelSize: Theme.calloutSize
                        font.weight: Font.Medium
                        text: lineRow.line.amountText
                    }
                }
            }
        }
    }

    // Details
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        SettingsSectionHeader { title: "Invoice Details" }
        RowLayout {
            Layout.fillWidth: true
            PlainText { text: "Invoice #"; Layout.preferredWidth: 80; font.pixelSize: Theme.calloutSize }
            PlainText { text: "Assigned when sent"; color: Theme.secondary; font.family: "monospace"; font.pixelSize: Theme.bodySize }
            Item { Layout.fillWidth: true }
            PlainText { objectName: "nextNumber"; text: root.model.nextNumberText; color: Theme.tertiary; font.family: "monospace"; font.pixelSize: Theme.captionSize }
        }
        SettingsCardDivider {}
        RowLayout {
            PlainText { text: "Issued"; Layout.preferredWidth: 80; font.pixelSize: Theme.calloutSize }
            DateField {
                objectName: "issuedField"
                Layout.preferredWidth: 190
                value: root.model.issuedDate
                onPicked: value => root.model.issuedDate = value
                Accessible.name: "Issued"
            }
        }
        SettingsCardDivider {}
        RowLayout {
            PlainText { text: "Due"; Layout.preferredWidth: 80; font.pixelSize: Theme.calloutSize }
            DateField {
                objectName: "dueField"
                Layout.preferredWidth: 190
                value: root.model.dueDate
                onPicked: value => root.model.dueDate = value
                Accessible.name: "Due"
            }
        }
        SettingsCardDivider {}
        RowLayout {
            PlainText { text: "Tax Rate"; Layout.preferredWidth: 80; font.pixelSize: Theme.calloutSize }
            TextField {
                objectName: "taxRateField"
                Layout.preferredWidth: 80
                placeholderText: "0"
                horizontalAlignment: Text.AlignRight
                font.pixelSize: Theme.bodySize
                text: root.model.taxRateText
                onEditingFinished: root.model.commitTaxRate(text)
                Accessible.name: "Tax Rate"
            }
            PlainText { text: "%"; color: Theme.secondary; font.pixelSize: Theme.calloutSize }
        }
        SettingsCardDivider {}
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            PlainText { text: "Notes"; font.pixelSize: Theme.calloutSize }
            TextArea {
                objectName: "notesField"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                textFormat: TextEdit.PlainText
                font.pixelSize: Theme.calloutSize
                text: root.model.notes
                onTextChanged: if (text !== root.model.notes) root.model.notes = text
                KeyNavigation.priority: KeyNavigation.BeforeItem
                Keys.onTabPressed: event => { nextItemInFocusChain().forceActiveFocus(Qt.TabFocusReason); }
                Accessible.name: "Notes"
            }
        }
    }

    // Totals
    ColumnLayout {
        Layout.alignment: Qt.AlignRight
        Layout.preferredWidth: 260
        spacing: 6
        RowLayout {
            PlainText { text: "Subtotal"; color: Theme.secondary; font.pixelSize: Theme.bodySize }
            Item { Layout.fillWidth: true }
            PlainText { objectName: "subtotalText"; text: root.model.subtotalText; font.family: "monospace"; font.pixelSize: Theme.bodySize }
        }
        RowLayout {
            visible: root.model.showsTax
            PlainText { objectName: "taxLabel"; text: root.model.taxLabel; color: Theme.secondary; font.pixelSize: Theme.bodySize }
            Item { Layout.fillWidth: true }
            PlainText { text: root.model.taxAmountText; font.family: "monospace"; font.pixelSize: Theme.bodySize }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
        RowLayout {
            PlainText { text: "Total"; font.pixelSize: Theme.titleSize; font.weight: Font.DemiBold }
            Item { Layout.fillWidth: true }
            PlainText { objectName: "totalText"; text: root.model.totalText; font.family: "monospace"; font.pixelSize: Theme.titleSize; font.weight: Font.Bold }
        }
    }
}
