#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The widths of the day editor's six columns for the width the grid has. From the width the
/// columns need (928) up, each keeps its own width and the note takes what is left. Narrower, the
/// note keeps a readable minimum and start, end, task and duration give up room in proportion,
/// down to their own minimums; only below the sum of those the grid scrolls sideways.
class BulkGridColumns : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
    Q_PROPERTY(double start READ start NOTIFY changed)
    Q_PROPERTY(double end READ end NOTIFY changed)
    Q_PROPERTY(double task READ task NOTIFY changed)
    Q_PROPERTY(double note READ note NOTIFY changed)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    Q_PROPERTY(double actions READ actions NOTIFY changed)
    /// The six together: the grid's width.
    Q_PROPERTY(double total READ total NOTIFY changed)

public:
    struct Widths {
        double start = 96;
        double end = 96;
        double task = 360;
        double note = 220;
        double duration = 84;
        double actions = 72;

        double total() const { return start + end + task + note + duration + actions; }
        bool operator==(const Widths &) const = default;
    };

    /// The widths for a grid `available` points wide.
    static Widths forWidth(double available);

    explicit BulkGridColumns(QObject *parent = nullptr);

    double availableWidth() const { return m_available; }
    void setAvailableWidth(double width);
    double start() const { return m_widths.start; }
    double end() const { return m_widths.end; }
    double task() const { return m_widths.task; }
    double note() const { return m_widths.note; }
    double duration() const { return m_widths.duration; }
    double actions() const { return m_widths.actions; }
    double total() const { return m_widths.total(); }

Q_SIGNALS:
    void changed();

private:
    double m_available = 0;
    Widths m_widths = forWidth(0);
};
