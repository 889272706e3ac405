#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// Keeps a report's index and its scroll position in step. Every title reports where it lies in
/// the scroll content; the active section is the last one whose title has reached the line 96
/// points below the top of the visible area (the first one until then). Choosing a section asks
/// the view to scroll there and ignores positions for 0.45 s, so the highlight does not run
/// through the sections passed on the way.
class ReportScrollTracker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the report view model")
    /// Empty when there is no section.
    Q_PROPERTY(QString activeSectionId READ activeSectionId NOTIFY activeSectionIdChanged)
    Q_PROPERTY(bool programmaticScroll READ programmaticScroll NOTIFY programmaticScrollChanged)

public:
    static constexpr double activeLine = 96;
    static constexpr int programmaticWindowMs = 450;

    explicit ReportScrollTracker(QObject *parent = nullptr);

    /// The sections in document order; the first becomes active when none is.
    void setSectionIds(const QStringList &ids);
    QString activeSectionId() const { return m_activeSectionId; }
    bool programmaticScroll() const { return m_programmatic; }
    QString scrollTargetId() const { return m_scrollTargetId; }

    /// A title's top edge in the scroll content (independent of the scroll position).
    Q_INVOKABLE void setTitleY(const QString &id, double contentY);
    /// The scroll position: the content y at the top of the visible area.
    Q_INVOKABLE void setViewportY(double contentY);
    /// From the index: scroll to the section and make it active.
    Q_INVOKABLE void select(const QString &id);
    /// The content y of a title; -1 when it has not reported.
    Q_INVOKABLE double titleY(const QString &id) const { return m_titleY.value(id, -1); }

    /// The active section for the titles' positions relative to the visible top.
    static QString activeFor(const QStringList &ids, const QHash<QString, double> &positions);

Q_SIGNALS:
    void activeSectionIdChanged();
    void programmaticScrollChanged();
    /// The view animates to `contentY` over 0.3 s.
    void scrollRequested(const QString &id, double contentY);

private:
    void follow();
    void setActive(const QString &id);

    QStringList m_ids;
    QHash<QString, double> m_titleY;
    double m_viewportY = 0;
    QString m_activeSectionId;
    QString m_scrollTargetId;
    bool m_programmatic = false;
};
