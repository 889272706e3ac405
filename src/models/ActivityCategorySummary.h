#pragma once

#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>

/// One category's captured seconds in one week, as last sent to the backend: a local copy of the
/// pushed row, written only by the session upload and read by nobody.
class ActivityCategorySummary : public Model<ActivityCategorySummary> {
public:
    struct Values {
        QUuid id;
        QUuid userId;
        QUuid workspaceId;
        QDateTime periodStart;
        QDateTime periodEnd;
        QString categoryKey;
        QString categoryName;
        QString colorHex;
        double durationSeconds = 0;
        QString source;
        QDateTime updatedAt;
    };

    static std::shared_ptr<ActivityCategorySummary> make(Values values);
    static const Entity &entity();

    const QUuid &userId() const { return m_userId; }
    const QUuid &workspaceId() const { return m_workspaceId; }
    const QDateTime &periodStart() const { return m_periodStart; }
    const QDateTime &periodEnd() const { return m_periodEnd; }
    const QString &categoryKey() const { return m_categoryKey; }
    const QString &categoryName() const { return m_categoryName; }
    void setCategoryName(const QString &name) { assign(m_categoryName, name); }
    const QString &colorHex() const { return m_colorHex; }
    void setColorHex(const QString &colorHex) { assign(m_colorHex, colorHex); }
    double durationSeconds() const { return m_durationSeconds; }
    void setDurationSeconds(double seconds) { assign(m_durationSeconds, seconds); }
    const QString &source() const { return m_source; }
    void setSource(const QString &source) { assign(m_source, source); }
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &at) { assign(m_updatedAt, at); }

private:
    QUuid m_userId;
    QUuid m_workspaceId;
    QDateTime m_periodStart;
    QDateTime m_periodEnd;
    QString m_categoryKey;
    QString m_categoryName;
    QString m_colorHex;
    double m_durationSeconds = 0;
    QString m_source;
    QDateTime m_updatedAt;
};
