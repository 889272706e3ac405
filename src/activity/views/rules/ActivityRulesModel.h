#pragma once

#include "activity/ActivityRulesEditor.h"
#include "activity/ActivityRulesLists.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class ActivityReviewCardModel;
class AuthController;
class ActivityRowsModel;
class DesktopAppInfo;

/// The Rules screen: its categories, rules and review queue for the signed-in user and workspace,
/// computed once per store change, with the rule sync's status and the actions of its rows, sheet
/// and review card. A failed save shows its message on the screen's error line.
class ActivityRulesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_MOC_INCLUDE("activity/views/rules/ActivityReviewCardModel.h")
    Q_MOC_INCLUDE("activity/views/rules/ActivityRowsModel.h")
    Q_PROPERTY(ActivityRowsModel *categories READ categories CONSTANT)
    Q_PROPERTY(ActivityRowsModel *rules READ rules CONSTANT)
    Q_PROPERTY(ActivityReviewCardModel *card READ card CONSTANT)
    Q_PROPERTY(int reviewFilter READ reviewFilter WRITE setReviewFilter NOTIFY reviewChanged)
    Q_PROPERTY(int reviewCount READ reviewCount NOTIFY reviewChanged)
    Q_PROPERTY(QString reviewProgressText READ reviewProgressText NOTIFY reviewChanged)
    Q_PROPERTY(QString reviewEmptyText READ reviewEmptyText NOTIFY reviewChanged)
    Q_PROPERTY(bool localOnly READ localOnly NOTIFY syncStatusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY syncStatusChanged)
    Q_PROPERTY(QString syncLine READ syncLine NOTIFY syncStatusChanged)
    Q_PROPERTY(QString syncError READ syncError NOTIFY syncStatusChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    using Identity = ActivityRulesEditor::Identity;

    struct Services {
        ModelContext *context = nullptr;
        Settings *settings = nullptr;
        const Clock *clock = nullptr;
        ActivityContextService *capture = nullptr;
        ActivityRuleSyncService *ruleSync = nullptr;
        /// Made and kept by the model when none is given.
        DesktopAppInfo *apps = nullptr;
        /// The signed-in user and the current workspace, read at the moment of use.
        std::function<Identity()> identity;
    };

    explicit ActivityRulesModel(Services services, QObject *parent = nullptr);
    /// The model of the signed-in person's current workspace, following sign-in and workspace changes.
    static ActivityRulesModel *forAuth(Services services, AuthController *auth, QObject *parent);
    ~ActivityRulesModel() override;

    ActivityRowsModel *categories() const { return m_categories; }
    ActivityRowsModel *rules() const { return m_rules; }
    ActivityReviewCardModel *card() const { return m_card; }
    int reviewFilter() const { return int(m_filter); }
    void setReviewFilter(int filter);
    int reviewCount() const { return int(m_queue.size()); }
    QString reviewProgressText() const;
    QString reviewEmptyText() const;
    bool localOnly() const;
    QString statusText() const;
    /// "Syncing rules...", "Last synced …" or nothing.
    QString syncLine() const;
    /// The last failure, shown until a sync, upsert or delete succeeds.
    QString syncError() const;
    QString errorMessage() const { return m_errorMessage; }

    /// Makes application icons of the desktop's theme drawable by the engine of `item`.
    Q_INVOKABLE void installImageProviders(QObject *item) const;
    /// Each time the screen appears: the prune, the built-in categories, the identity handed to
    /// capture and, unless rules stay local, a sync.
    Q_INVOKABLE void prepareOnAppear();
    Q_INVOKABLE void addCategory(const QString &name, const QColor &color);
    Q_INVOKABLE void renameCategory(const QString &key, const QString &name);
    Q_INVOKABLE void archiveCategory(const QString &key);
    Q_INVOKABLE void toggleRule(const QString &key);
    Q_INVOKABLE void deleteRule(const QString &key);
    Q_INVOKABLE void syncRules();
    /// What the sheet stores of a typed pattern: trimmed and lower-cased.
    Q_INVOKABLE QString normalizedPattern(const QString &pattern) const;
    /// The new-rule sheet's save: kind 0 app, 1 domain, 2 window title.
    Q_INVOKABLE void createRule(int kind, const QString &pattern, const QString &categoryKey);
    /// The card's "Remember" (true) and "Apply once" (false) with its selected category.
    Q_INVOKABLE void acceptReview(bool remember);
    Q_INVOKABLE void ignoreReview();
    /// The store changed, or the identity did: every list is computed again.
    Q_INVOKABLE void refresh();

    const std::vector<ActivitySession *> &reviewQueue() const { return m_queue; }
    const std::vector<ActivityCategory *> &visibleCategories() const { return m_visibleCategories; }
    const std::vector<ActivityRule *> &visibleRules() const { return m_visibleRules; }

Q_SIGNALS:
    void reviewChanged();
    void syncStatusChanged();
    void errorMessageChanged();

private:
    void report(const ActivityRulesEditor::Result &result);
    Identity identity() const;
    ActivityCategory *category(const QString &key) const;
    ActivityRule *rule(const QString &key) const;

    std::unique_ptr<DesktopAppInfo> m_ownApps;
    Services m_services;
    std::unique_ptr<ActivityRulesEditor> m_editor;
    ActivityRowsModel *m_categories;
    ActivityRowsModel *m_rules;
    ActivityReviewCardModel *m_card;
    ActivityRulesLists::ReviewFilter m_filter = ActivityRulesLists::ReviewFilter::NeedsReview;
    std::vector<ActivitySession *> m_scopedSessions;
    std::vector<ActivitySession *> m_queue;
    std::vector<ActivityCategory *> m_visibleCategories;
    std::vector<ActivityRule *> m_visibleRules;
    QString m_errorMessage;
};
