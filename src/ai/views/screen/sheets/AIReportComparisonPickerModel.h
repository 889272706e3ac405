#pragma once

#include "platform/store/ModelRef.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class AIReport;
class ModelContext;

/// The comparison picker: a first report from the list it was given, a second one among those
/// equivalent to it, a status line saying why no comparison is possible, and Compare. Only the
/// two ids are kept; the reports are looked up again each time, so a report that went away
/// counts as not chosen.
class AIReportComparisonPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sheets presenter")
    Q_MOC_INCLUDE("models/AIReport.h")
    Q_PROPERTY(QVariantList firstOptions READ firstOptions NOTIFY changed)
    Q_PROPERTY(QVariantList secondOptions READ secondOptions NOTIFY changed)
    Q_PROPERTY(int firstIndex READ firstIndex NOTIFY changed)
    Q_PROPERTY(int secondIndex READ secondIndex NOTIFY changed)
    Q_PROPERTY(QString secondPlaceholder READ secondPlaceholder NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusAccessibleName READ statusAccessibleName NOTIFY changed)
    Q_PROPERTY(bool compareEnabled READ compareEnabled NOTIFY changed)

public:
    AIReportComparisonPickerModel(
        ModelContext *context, const std::vector<AIReport *> &reports, QObject *parent = nullptr);

    /// The placeholder first, then one option per report: {id, title, range, team}.
    QVariantList firstOptions() const;
    QVariantList secondOptions() const;
    /// Indexes into the options; 0 is the placeholder.
    int firstIndex() const;
    int secondIndex() const;
    QString secondPlaceholder() const;
    QString statusText() const;
    QString statusAccessibleName() const;
    bool compareEnabled() const;

    Q_INVOKABLE void chooseFirst(int optionIndex);
    Q_INVOKABLE void chooseSecond(int optionIndex);
    /// Closes the sheet, then hands the pair on; nothing while the pair is not a valid one.
    Q_INVOKABLE void compare();
    Q_INVOKABLE void cancel();

    void setFirst(const std::optional<QUuid> &id);
    void setSecond(const std::optional<QUuid> &id);
    const std::optional<QUuid> &first() const { return m_left; }
    const std::optional<QUuid> &second() const { return m_right; }
    /// The reports still there, in the presenter's order.
    std::vector<AIReport *> reports() const;
    /// The reports the second picker offers.
    std::vector<AIReport *> matchingReports() const;

Q_SIGNALS:
    void changed();
    void closeRequested();
    void compared(AIReport *first, AIReport *second);

private:
    AIReport *reportWithId(const std::optional<QUuid> &id) const;
    AIReport *selectedLeft() const { return reportWithId(m_left); }
    bool canCompare() const;
    static QVariantList options(const QString &placeholder, const std::vector<AIReport *> &reports);

    std::vector<ModelRef<AIReport>> m_reports;
    std::optional<QUuid> m_left;
    std::optional<QUuid> m_right;
};
