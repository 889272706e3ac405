#pragma once

#include "models/ActivityRule.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class ActivityCategory;
class ActivityContextService;
class ActivityRuleSyncService;
class ActivitySession;
class Clock;
class ModelContext;
class Settings;

/// The Rules screen's changes to the store: each saves at once and gives back the store's message
/// when that failed. A rule is pushed, or its delete sent, only after its save succeeded, and
/// nothing leaves this computer while raw activity stays local.
class ActivityRulesEditor {
public:
    struct Identity {
        std::optional<QUuid> userId;
        std::optional<QUuid> workspaceId;
    };
    using Result = std::optional<QString>;

    ActivityRulesEditor(ModelContext &context, const Settings *settings, const Clock &clock,
        ActivityContextService *capture, ActivityRuleSyncService *ruleSync);

    /// Makes the built-in categories the scope cannot see yet; saves only when one was made.
    Result ensureSystemCategories(const Identity &identity);
    /// A category of the trimmed name after the last visible one; nothing for a blank name.
    Result addCategory(const Identity &identity, const QString &name, const QString &colorHex);
    /// Saves the trimmed name; a blank one changes nothing, so the row shows the stored name again.
    Result renameCategory(ActivityCategory &category, const QString &name);
    Result archiveCategory(ActivityCategory &category);

    Result toggleRule(ActivityRule &rule);
    /// Deleted here (a tombstone while the server holds the rule); the delete is sent after the save.
    Result deleteRule(const QUuid &ruleId);
    Result createRule(const Identity &identity, ActivityRuleMatchKind kind, const QString &pattern,
        ActivityCategory &category);

    /// Accepts the session with the category and settles the waiting sessions that match it;
    /// `remember` also learns a rule. `scoped` are the sessions the screen shows.
    Result acceptReview(ActivitySession &session, ActivityCategory &category, bool remember,
        const std::vector<ActivitySession *> &scoped);
    /// Learns a global ignore rule and marks the matching sessions ignored.
    Result ignoreReview(ActivitySession &session);

    /// Whether rules leave this computer.
    bool localOnly() const;
    /// Starts a sync of the rules in the sync service's scope; the service ignores it while one runs.
    void startSync();

private:
    Result save(const QString &reason);
    void pushPending();

    ModelContext &m_context;
    const Settings *m_settings;
    const Clock &m_clock;
    QPointer<ActivityContextService> m_capture;
    QPointer<ActivityRuleSyncService> m_ruleSync;
};
