#include "activity/views/rules/ActivityRulesModel.h"

#include "activity/ActivityContextService.h"
#include "activity/ActivityRuleTexts.h"
#include "activity/views/rules/ActivityReviewCardModel.h"
#include "activity/views/rules/ActivityRowsModel.h"
#include "activity/views/rules/DesktopAppInfo.h"
#include "backend/AuthController.h"
#include "kit/controls/HexColor.h"
#include "models/ActivityCategory.h"
#include "models/ActivityRule.h"
#include "models/ActivitySession.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "sync/activity/ActivityCaptureSettings.h"
#include "sync/activity/ActivityRuleSyncService.h"

#include <QLocale>
#include <QQmlEngine>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString keyOf(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace

ActivityRulesModel::ActivityRulesModel(Services services, QObject *parent)
    : QObject(parent)
    , m_ownApps(services.apps ? nullptr : std::make_unique<DesktopAppInfo>())
    , m_services(std::move(services))
    , m_editor(std::make_unique<ActivityRulesEditor>(*m_services.context, m_services.settings,
          *m_services.clock, m_services.capture, m_services.ruleSync))
    , m_categories(new ActivityRowsModel({"key", "name", "colorHex", "isBuiltIn", "showsDivider"}, this))
    , m_rules(new ActivityRowsModel(
          {"key", "title", "detail", "fallbackIcon", "iconSource", "isEnabled", "showsDivider"}, this))
    , m_card(new ActivityReviewCardModel(m_services.apps ? m_services.apps : m_ownApps.get(), this))
{
    if (!m_services.apps)
        m_services.apps = m_ownApps.get();
    connect(m_services.context, &ModelContext::changed, this, &ActivityRulesModel::refresh);
    if (Settings *settings = m_services.settings) {
        settings->watch(
            ActivityCaptureSettings::localOnlyKey.toString(), this, [this] { Q_EMIT syncStatusChanged(); });
    }
    if (ActivityRuleSyncService *sync = m_services.ruleSync) {
        connect(
            sync, &ActivityRuleSyncService::isSyncingChanged, this, &ActivityRulesModel::syncStatusChanged);
        connect(sync, &ActivityRuleSyncService::lastSyncedAtChanged, this,
            &ActivityRulesModel::syncStatusChanged);
        connect(sync, &ActivityRuleSyncService::lastErrorMessageChanged, this,
            &ActivityRulesModel::syncStatusChanged);
    }
    refresh();
}

ActivityRulesModel::~ActivityRulesModel() = default;

ActivityRulesModel *ActivityRulesModel::forAuth(Services services, AuthController *auth, QObject *parent)
{
    QPointer<AuthController> source(auth);
    services.identity = [source]() -> Identity {
        if (!source || !source->isSignedIn())
            return {std::nullopt, source ? source->workspaceId() : std::nullopt};
        return {source->authState().userId(), source->workspaceId()};
    };
    auto *model = new ActivityRulesModel(std::move(services), parent);
    if (auth) {
        connect(auth, &AuthController::authStateChanged, model, &ActivityRulesModel::refresh);
        connect(auth, &AuthController::workspaceIdChanged, model, &ActivityRulesModel::refresh);
    }
    return model;
}

void ActivityRulesModel::installImageProviders(QObject *item) const
{
    DesktopAppInfo::installImageProvider(qmlEngine(item));
}

ActivityRulesModel::Identity ActivityRulesModel::identity() const
{
    return m_services.identity ? m_services.identity() : Identity {};
}

void ActivityRulesModel::refresh()
{
    const Identity ids = identity();
    const ModelContext &context = *m_services.context;
    // The sessions come with the rest of a launch's rows, whose change refreshes this again.
    if (!context.holdsAll(ActivitySession::entity()))
        return;
    const QDateTime now = m_services.clock->now();
    m_visibleCategories = ActivityRulesLists::visibleCategories(context, ids.workspaceId, ids.userId);
    m_visibleRules = ActivityRulesLists::visibleRules(context, ids.workspaceId, ids.userId);
    m_scopedSessions = ActivityRulesLists::scopedSessions(context, ids.workspaceId, ids.userId, now);
    m_queue = ActivityRulesLists::reviewQueue(m_scopedSessions, m_filter);

    QList<QVariantMap> categoryRows;
    for (const ActivityCategory *category : m_visibleCategories) {
        categoryRows.append({{u"key"_s, keyOf(category->id())}, {u"name"_s, category->name()},
            {u"colorHex"_s, category->colorHex()}, {u"isBuiltIn"_s, category->workType().has_value()},
            {u"showsDivider"_s, category != m_visibleCategories.back()}});
    }
    m_categories->setRows(categoryRows);

    QList<QVariantMap> ruleRows;
    for (const ActivityRule *rule : m_visibleRules) {
        std::optional<QString> appName;
        QUrl iconSource;
        if (rule->matchKindRaw() == rawValue(ActivityRuleMatchKind::BundleIdentifier) && m_services.apps) {
            appName = m_services.apps->ruleDisplayName(rule->pattern());
            if (const auto app = m_services.apps->find(rule->pattern()))
                iconSource = app->iconSource;
        }
        ruleRows.append({{u"key"_s, keyOf(rule->id())},
            {u"title"_s, ActivityRuleTexts::ruleTitle(*rule, appName)},
            {u"detail"_s, ActivityRuleTexts::ruleDetail(*rule)},
            {u"fallbackIcon"_s, ActivityRuleTexts::ruleFallbackIcon(*rule)}, {u"iconSource"_s, iconSource},
            {u"isEnabled"_s, rule->isEnabled()}, {u"showsDivider"_s, rule != m_visibleRules.back()}});
    }
    m_rules->setRows(ruleRows);

    m_card->show(m_queue.empty() ? nullptr : m_queue.front(), m_visibleCategories, now);
    Q_EMIT reviewChanged();
}

void ActivityRulesModel::setReviewFilter(int filter)
{
    const auto value = ActivityRulesLists::ReviewFilter(std::clamp(filter, 0, 2));
    if (value == m_filter)
        return;
    m_filter = value;
    refresh();
}

QString ActivityRulesModel::reviewProgressText() const
{
    return tr("Reviewing 1 of %1").arg(m_queue.size());
}

QString ActivityRulesModel::reviewEmptyText() const
{
    switch (m_filter) {
    case ActivityRulesLists::ReviewFilter::NeedsReview:
        return u"No activity needs review."_s;
    case ActivityRulesLists::ReviewFilter::Unreviewed:
        return u"No unreviewed activity."_s;
    case ActivityRulesLists::ReviewFilter::All:
        break;
    }
    return u"No activity captured yet."_s;
}

bool ActivityRulesModel::localOnly() const
{
    return m_editor->localOnly();
}

QString ActivityRulesModel::statusText() const
{
    return localOnly() ? ActivityRuleTexts::localOnlyStatus : ActivityRuleTexts::sharedStatus;
}

QString ActivityRulesModel::syncLine() const
{
    const ActivityRuleSyncService *sync = m_services.ruleSync;
    if (localOnly() || !sync)
        return {};
    if (sync->isSyncing())
        return ActivityRuleTexts::syncingStatus;
    if (sync->lastSyncedAt().isValid()) {
        // The locale's short time, hours and minutes only (some locales' short form has seconds).
        QString format = QLocale().timeFormat(QLocale::ShortFormat);
        format.remove(QRegularExpression(u"[:.]?s+"_s));
        return tr("Last synced %1")
            .arg(QLocale().toString(sync->lastSyncedAt().toLocalTime().time(), format));
    }
    return {};
}

QString ActivityRulesModel::syncError() const
{
    const ActivityRuleSyncService *sync = m_services.ruleSync;
    if (localOnly() || !sync || sync->isSyncing())
        return {};
    return sync->lastErrorMessage();
}

void ActivityRulesModel::report(const ActivityRulesEditor::Result &result)
{
    const QString message = result ? tr("Could not save: %1").arg(*result) : QString();
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

ActivityCategory *ActivityRulesModel::category(const QString &key) const
{
    return m_services.context->find<ActivityCategory>(QUuid::fromString(key));
}

ActivityRule *ActivityRulesModel::rule(const QString &key) const
{
    return m_services.context->find<ActivityRule>(QUuid::fromString(key));
}

void ActivityRulesModel::prepareOnAppear()
{
    const QDateTime now = m_services.clock->now();
    const Identity ids = identity();
    if (m_services.capture) {
        m_services.capture->pruneExpiredActivity(now);
        m_services.capture->setScope(ids.userId, ids.workspaceId);
    }
    report(m_editor->ensureSystemCategories(ids));
    refresh();
    m_card->resetSelection();
    if (!localOnly())
        m_editor->startSync();
}

void ActivityRulesModel::addCategory(const QString &name, const QColor &color)
{
    report(m_editor->addCategory(identity(), name, HexColor::hexString(color)));
}

void ActivityRulesModel::renameCategory(const QString &key, const QString &name)
{
    if (ActivityCategory *found = category(key))
        report(m_editor->renameCategory(*found, name));
    // A blank name leaves the stored one, which the row shows again.
    refresh();
}

void ActivityRulesModel::archiveCategory(const QString &key)
{
    if (ActivityCategory *found = category(key))
        report(m_editor->archiveCategory(*found));
}

void ActivityRulesModel::toggleRule(const QString &key)
{
    if (ActivityRule *found = rule(key))
        report(m_editor->toggleRule(*found));
}

void ActivityRulesModel::deleteRule(const QString &key)
{
    report(m_editor->deleteRule(QUuid::fromString(key)));
    refresh();
}

void ActivityRulesModel::syncRules()
{
    m_editor->startSync();
}

QString ActivityRulesModel::normalizedPattern(const QString &pattern) const
{
    return ActivityRuleTexts::normalizedPattern(pattern);
}

void ActivityRulesModel::createRule(int kind, const QString &pattern, const QString &categoryKey)
{
    ActivityCategory *chosen = category(categoryKey);
    if (!chosen || kind < 0 || kind > 2)
        return;
    report(m_editor->createRule(identity(), ActivityRuleMatchKind(kind), pattern, *chosen));
}

void ActivityRulesModel::acceptReview(bool remember)
{
    refresh();
    const std::optional<QUuid> chosenId = m_card->selectedCategoryId();
    ActivityCategory *chosen = chosenId ? m_services.context->find<ActivityCategory>(*chosenId) : nullptr;
    if (m_queue.empty() || !chosen)
        return;
    report(m_editor->acceptReview(*m_queue.front(), *chosen, remember, m_scopedSessions));
    refresh();
}

void ActivityRulesModel::ignoreReview()
{
    refresh();
    if (m_queue.empty())
        return;
    report(m_editor->ignoreReview(*m_queue.front()));
    refresh();
}
