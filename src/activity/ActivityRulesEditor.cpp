#include "activity/ActivityRulesEditor.h"

#include "activity/ActivityContextService.h"
#include "activity/ActivityRuleTexts.h"
#include "activity/ActivityRulesLists.h"
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "sync/activity/ActivityCaptureSettings.h"
#include "sync/activity/ActivityRuleSyncService.h"

using namespace Qt::StringLiterals;

namespace {

const QString manualRuleNote = u"Created manually in Rules"_s;

} // namespace

ActivityRulesEditor::ActivityRulesEditor(ModelContext &context, const Settings *settings, const Clock &clock,
    ActivityContextService *capture, ActivityRuleSyncService *ruleSync)
    : m_context(context)
    , m_settings(settings)
    , m_clock(clock)
    , m_capture(capture)
    , m_ruleSync(ruleSync)
{
}

bool ActivityRulesEditor::localOnly() const
{
    return ActivityCaptureSettings(m_settings).localOnly();
}

ActivityRulesEditor::Result ActivityRulesEditor::save(const QString &reason)
{
    try {
        m_context.save(reason);
    } catch (const StoreError &error) {
        // The change stays in the context; the next save that succeeds writes it.
        return error.message();
    }
    return std::nullopt;
}

void ActivityRulesEditor::pushPending()
{
    if (localOnly() || !m_ruleSync)
        return;
    BackgroundTask::start(
        m_ruleSync.data(), [](QPointer<ActivityRuleSyncService> sync, CancellationToken) -> QCoro::Task<> {
            if (sync)
                co_await sync->pushPending();
        });
}

void ActivityRulesEditor::startSync()
{
    if (!m_ruleSync)
        return;
    BackgroundTask::start(
        m_ruleSync.data(), [](QPointer<ActivityRuleSyncService> sync, CancellationToken) -> QCoro::Task<> {
            if (sync)
                co_await sync->sync();
        });
}

ActivityRulesEditor::Result ActivityRulesEditor::ensureSystemCategories(const Identity &identity)
{
    const std::vector<int> missing = ActivityRulesLists::missingSystemCategoryPositions(
        ActivityRulesLists::visibleCategories(m_context, identity.workspaceId, identity.userId));
    if (missing.empty())
        return std::nullopt;
    const QDateTime now = m_clock.now();
    for (const int position : missing) {
        const ActivityWorkType type = allActivityWorkTypes[size_t(position)];
        m_context.insert(ActivityCategory::make({.userId = identity.userId,
            .workspaceId = identity.workspaceId,
            .name = title(type),
            .colorHex = colorHex(type),
            .sortOrder = position,
            .systemKeyRaw = rawValue(type),
            .createdAt = now,
            .updatedAt = now}));
    }
    return save(u"seed activity categories"_s);
}

ActivityRulesEditor::Result ActivityRulesEditor::addCategory(
    const Identity &identity, const QString &name, const QString &colorHex)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::vector<ActivityCategory *> visible
        = ActivityRulesLists::visibleCategories(m_context, identity.workspaceId, identity.userId);
    int next = 0;
    for (const ActivityCategory *category : visible)
        next = std::max(next, category->sortOrder() + 1);
    const QDateTime now = m_clock.now();
    m_context.insert(ActivityCategory::make({.userId = identity.userId,
        .workspaceId = identity.workspaceId,
        .name = trimmed,
        .colorHex = colorHex,
        .sortOrder = next,
        .createdAt = now,
        .updatedAt = now}));
    return save(u"add activity category"_s);
}

ActivityRulesEditor::Result ActivityRulesEditor::renameCategory(
    ActivityCategory &category, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == category.name())
        return std::nullopt;
    category.setName(trimmed);
    category.setUpdatedAt(m_clock.now());
    return save(u"rename activity category"_s);
}

ActivityRulesEditor::Result ActivityRulesEditor::archiveCategory(ActivityCategory &category)
{
    category.setArchived(true);
    category.setUpdatedAt(m_clock.now());
    return save(u"archive activity category"_s);
}

ActivityRulesEditor::Result ActivityRulesEditor::toggleRule(ActivityRule &rule)
{
    rule.setEnabled(!rule.isEnabled());
    rule.setUpdatedAt(m_clock.now());
    rule.setNeedsSync(true);
    Result failure = save(u"switch activity rule"_s);
    if (!failure)
        pushPending();
    return failure;
}

ActivityRulesEditor::Result ActivityRulesEditor::deleteRule(const QUuid &ruleId)
{
    if (!m_ruleSync)
        return std::nullopt;
    Result failure = m_ruleSync->removeLocally(ruleId);
    if (failure || localOnly())
        return failure;
    BackgroundTask::start(
        m_ruleSync.data(), [](QPointer<ActivityRuleSyncService> sync, CancellationToken) -> QCoro::Task<> {
            if (sync)
                co_await sync->pushDeletes();
        });
    return std::nullopt;
}

ActivityRulesEditor::Result ActivityRulesEditor::createRule(
    const Identity &identity, ActivityRuleMatchKind kind, const QString &pattern, ActivityCategory &category)
{
    const QString normalised = ActivityRuleTexts::normalizedPattern(pattern);
    if (normalised.isEmpty())
        return std::nullopt;
    const QDateTime createdAt = m_clock.now();
    m_context.insert(ActivityRule::make({.userId = identity.userId,
        .workspaceId = identity.workspaceId,
        .matchKind = kind,
        .pattern = normalised,
        .note = manualRuleNote,
        .isEnabled = true,
        .learnedWorkType = ActivityRuleTexts::learnedWorkType(category),
        .createdAt = createdAt,
        .updatedAt = m_clock.now(),
        .category = &category}));
    Result failure = save(u"create activity rule"_s);
    if (!failure)
        pushPending();
    return failure;
}

ActivityRulesEditor::Result ActivityRulesEditor::acceptReview(ActivitySession &session,
    ActivityCategory &category, bool remember, const std::vector<ActivitySession *> &scoped)
{
    const QDateTime now = m_clock.now();
    const auto accept = [&](ActivitySession &target, const QString &reason) {
        target.setCategory(&category);
        if (const std::optional<ActivityWorkType> type = category.workType())
            target.setWorkTypeRaw(rawValue(*type));
        target.setWorkTypeConfidence(1.0);
        target.setSuggestionReason(reason + category.name());
        target.setReviewStateRaw(rawValue(ActivitySessionReviewState::Accepted));
        target.setUpdatedAt(now);
    };
    accept(session, u"Reviewed by user: "_s);
    for (ActivitySession *other : scoped) {
        if (other->id() == session.id() || !ActivityRulesLists::isUnreviewed(*other)
            || !ActivityRulesLists::isMatchingSession(*other, session))
            continue;
        accept(*other, u"Auto-reviewed from remembered rule: "_s);
    }
    // The capture service learns the rule, saves and pushes it once saved.
    if (remember && m_capture)
        return m_capture->applyCategoryCorrection(session, &category);
    return save(u"review activity"_s);
}

ActivityRulesEditor::Result ActivityRulesEditor::ignoreReview(ActivitySession &session)
{
    if (!m_capture)
        return std::nullopt;
    return m_capture->ignoreEverywhere(session);
}
