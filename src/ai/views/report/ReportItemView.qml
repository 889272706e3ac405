import QtQuick
import Velto.AIReport

// One item of a section card: a block of its own, or a project (its coloured heading and the
// blocks that follow it, inset).
Loader {
    id: root

    required property var item
    required property Item renderer

    width: parent ? parent.width : 0
    sourceComponent: item.kind === "project" ? project : standalone

    Component {
        id: standalone
        ReportBlockView {
            block: root.item
            renderer: root.renderer
        }
    }

    Component {
        id: project
        Column {
            objectName: "reportProject"
            spacing: 10
            ReportBlockView {
                block: root.item.heading
                renderer: root.renderer
            }
            Column {
                visible: root.item.body.length > 0
                x: root.renderer.projectBodyLeadingInset
                width: parent.width - x
                spacing: 12
                Repeater {
                    model: root.item.body
                    delegate: ReportBlockView {
                        required property var modelData
                        block: modelData
                        renderer: root.renderer
                    }
                }
            }
        }
    }
}
