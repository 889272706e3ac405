#pragma once

#include "platform/store/ModelRef.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AIReport;
class ModelContext;
class SavePanel;

/// Two equivalent reports side by side: the header and column texts of each, the two toggles
/// (scrolling together, marking what differs) and the export of both as one Markdown file.
class AIReportComparisonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sheets presenter")
    Q_PROPERTY(QVariantMap left READ left NOTIFY reportsChanged)
    Q_PROPERTY(QVariantMap right READ right NOTIFY reportsChanged)
    Q_PROPERTY(QString headerAccessibleName READ headerAccessibleName NOTIFY reportsChanged)
    /// Per fact (type, range, scope, layout, story): whether the two reports differ.
    Q_PROPERTY(QVariantMap differences READ differences NOTIFY reportsChanged)
    Q_PROPERTY(bool synchronizedScroll READ synchronizedScroll NOTIFY synchronizedScrollChanged)
    Q_PROPERTY(bool showDiffHighlight READ showDiffHighlight NOTIFY showDiffHighlightChanged)
    Q_PROPERTY(QString scrollToggleTitle READ scrollToggleTitle NOTIFY synchronizedScrollChanged)
    Q_PROPERTY(
        QString scrollToggleAccessibleName READ scrollToggleAccessibleName NOTIFY synchronizedScrollChanged)
    Q_PROPERTY(QString diffToggleTitle READ diffToggleTitle NOTIFY showDiffHighlightChanged)
    Q_PROPERTY(QString diffToggleIcon READ diffToggleIcon NOTIFY showDiffHighlightChanged)
    Q_PROPERTY(QString diffToggleAccessibleName READ diffToggleAccessibleName NOTIFY showDiffHighlightChanged)
    Q_PROPERTY(bool available READ available NOTIFY reportsChanged)

public:
    AIReportComparisonModel(ModelContext *context, AIReport *left, AIReport *right, SavePanel *savePanel,
        QObject *parent = nullptr);

    /// {title, typeWord, team, layout, deep, range, generationTime, heading, scope, story, accessibleName}
    QVariantMap left() const;
    QVariantMap right() const;
    QString headerAccessibleName() const;
    QVariantMap differences() const;
    bool available() const;

    bool synchronizedScroll() const { return m_synchronizedScroll; }
    bool showDiffHighlight() const { return m_showDiffHighlight; }
    QString scrollToggleTitle() const;
    QString scrollToggleAccessibleName() const;
    QString diffToggleTitle() const;
    QString diffToggleIcon() const;
    QString diffToggleAccessibleName() const;

    Q_INVOKABLE void toggleSynchronizedScroll();
    Q_INVOKABLE void toggleDiffHighlight();
    /// Asks where the joined document goes and writes it there; "Save Failed" when it cannot.
    Q_INVOKABLE void exportComparison();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void reportsChanged();
    void synchronizedScrollChanged();
    void showDiffHighlightChanged();
    void closeRequested();

private:
    static QVariantMap column(const AIReport *report, const QString &side);

    ModelRef<AIReport> m_left;
    ModelRef<AIReport> m_right;
    QPointer<SavePanel> m_savePanel;
    bool m_synchronizedScroll = true;
    bool m_showDiffHighlight = true;
};
