#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class ActivityCategory;
class ActivitySession;
class DesktopAppInfo;

/// The review card of the session at the head of the queue: what it shows and the category picked
/// for it. A new head session starts with the category `initialCategoryId` gives.
class ActivityReviewCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Rules screen's model")
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(QString sessionKey READ sessionKey NOTIFY changed)
    Q_PROPERTY(QString appName READ appName NOTIFY changed)
    Q_PROPERTY(QUrl appIconSource READ appIconSource NOTIFY changed)
    Q_PROPERTY(QString windowLine READ windowLine NOTIFY changed)
    Q_PROPERTY(QString reason READ reason NOTIFY changed)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(QString categoryLine READ categoryLine NOTIFY changed)
    Q_PROPERTY(QStringList categoryNames READ categoryNames NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY changed)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY changed)

public:
    explicit ActivityReviewCardModel(DesktopAppInfo *apps, QObject *parent = nullptr);

    /// Shows `session` (none: no card) at `now` with the categories offered.
    void show(const ActivitySession *session, const std::vector<ActivityCategory *> &categories,
        const QDateTime &now);
    /// Runs the initial choice again, as when the card appears anew.
    void resetSelection();

    bool present() const { return m_sessionId.has_value(); }
    QString sessionKey() const
    {
        return m_sessionId ? m_sessionId->toString(QUuid::WithoutBraces) : QString();
    }
    const std::optional<QUuid> &sessionId() const { return m_sessionId; }
    QString appName() const { return m_appName; }
    QUrl appIconSource() const { return m_appIconSource; }
    QString windowLine() const { return m_windowLine; }
    QString reason() const { return m_reason; }
    bool isRunning() const { return m_isRunning; }
    QString durationText() const { return m_durationText; }
    QString categoryLine() const { return m_categoryLine; }
    QStringList categoryNames() const;
    /// The picker's entry; -1 when the selection names no category offered.
    int selectedIndex() const;
    void setSelectedIndex(int index);
    /// The category the accept actions use: the first offered while nothing is selected.
    std::optional<QUuid> selectedCategoryId() const;
    bool canAccept() const { return selectedCategoryId().has_value(); }

Q_SIGNALS:
    void changed();

private:
    DesktopAppInfo *m_apps;
    std::optional<QUuid> m_sessionId;
    std::optional<QUuid> m_initialCategoryId;
    std::optional<QUuid> m_selectedCategoryId;
    QList<QPair<QUuid, QString>> m_categories;
    QString m_appName;
    QUrl m_appIconSource;
    QString m_windowLine;
    QString m_reason;
    bool m_isRunning = false;
    QString m_durationText;
    QString m_categoryLine;
};
