#include "ai/views/report/ReportScrollTracker.h"

#include <QTimer>

ReportScrollTracker::ReportScrollTracker(QObject *parent)
    : QObject(parent)
{
}

void ReportScrollTracker::setSectionIds(const QStringList &ids)
{
    m_ids = ids;
    if (m_activeSectionId.isEmpty() && !ids.isEmpty())
        setActive(ids.first());
}

void ReportScrollTracker::setTitleY(const QString &id, double contentY)
{
    const auto found = m_titleY.constFind(id);
    if (found != m_titleY.cend() && *found == contentY)
        return;
    m_titleY.insert(id, contentY);
    follow();
}

void ReportScrollTracker::setViewportY(double contentY)
{
    if (m_viewportY == contentY)
        return;
    m_viewportY = contentY;
    follow();
}

QString ReportScrollTracker::activeFor(const QStringList &ids, const QHash<QString, double> &positions)
{
    if (ids.isEmpty())
        return {};
    QString candidate;
    for (const QString &id : ids) {
        const auto found = positions.constFind(id);
        if (found != positions.cend() && *found <= activeLine)
            candidate = id;
    }
    return candidate.isEmpty() ? ids.first() : candidate;
}

void ReportScrollTracker::follow()
{
    if (m_programmatic || m_ids.isEmpty())
        return;
    QHash<QString, double> positions;
    positions.reserve(m_titleY.size());
    for (auto it = m_titleY.cbegin(); it != m_titleY.cend(); ++it)
        positions.insert(it.key(), it.value() - m_viewportY);
    setActive(activeFor(m_ids, positions));
}

void ReportScrollTracker::select(const QString &id)
{
    if (id.isEmpty() || id == m_scrollTargetId)
        return;
    m_scrollTargetId = id;
    if (!m_programmatic) {
        m_programmatic = true;
        Q_EMIT programmaticScrollChanged();
    }
    Q_EMIT scrollRequested(id, titleY(id));
    setActive(id);
    // Never cancelled: a second choice within the window is released by the first one's timer.
    QTimer::singleShot(programmaticWindowMs, this, [this] {
        m_scrollTargetId.clear();
        if (m_programmatic) {
            m_programmatic = false;
            Q_EMIT programmaticScrollChanged();
        }
    });
}

void ReportScrollTracker::setActive(const QString &id)
{
    if (m_activeSectionId == id)
        return;
    m_activeSectionId = id;
    Q_EMIT activeSectionIdChanged();
}
