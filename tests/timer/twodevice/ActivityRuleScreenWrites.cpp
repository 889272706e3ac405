// The Rules screen's writes in the rule stream: each goes through the screen's editor, which saves
// and then pushes as the screen does, over the device's own store, capture service and rule sync.
#include "ActivityRuleStream.h"

#include "SyncDevice.h"
#include "activity/ActivityContextService.h"
#include "activity/ActivityRulesEditor.h"
#include "models/ActivityCategory.h"
#include "models/ActivityRule.h"
#include "models/ActivitySession.h"

using namespace Qt::StringLiterals;

namespace {

// The facts the stream compares, as the device holds them.
QJsonObject screenFactsOf(const ActivityRule &rule)
{
    const auto orNull
        = [](const std::optional<QString> &text) { return text ? QJsonValue(*text) : QJsonValue(); };
    return {{u"match_kind"_s, rule.matchKindRaw()}, {u"pattern"_s, rule.pattern()},
        {u"note"_s, orNull(rule.note())}, {u"is_enabled"_s, rule.isEnabled()},
        {u"learned_work_type"_s, orNull(rule.learnedWorkTypeRaw())}};
}

} // namespace

void ActivityRuleStream::recordMade(int d, const QUuid &id, const QString &how)
{
    const ActivityRule *rule = m_device(d).context().find<ActivityRule>(id);
    if (!rule)
        return;
    Rule model;
    model.label = u"S%1"_s.arg(m_made);
    model.creator = d;
    model.writes[d] = screenFactsOf(*rule);
    m_rules.insert(id, model);
    m_order.append(id);
    m_log(d, u"%1 on the Rules screen: rule %2"_s.arg(how, model.label));
}

void ActivityRuleStream::lookAtRules(int d)
{
    // The Rules screen syncs the rules as it appears.
    SyncDevice &device = m_device(d);
    ActivityRulesEditor editor(
        device.context(), &device.fixture().settings, device.clock(), nullptr, &device.rules());
    editor.startSync();
}

void ActivityRuleStream::screenWrite(int d)
{
    SyncDevice &device = m_device(d);
    ModelContext &context = device.context();
    ActivityContextService capture(context, nullptr, &device.fixture().settings, &device.clock());
    capture.setRuleSyncService(&device.rules());
    capture.setScope(m_userId, m_workspaceId);
    ActivityRulesEditor editor(
        context, &device.fixture().settings, device.clock(), &capture, &device.rules());
    const ActivityRulesEditor::Identity identity {m_userId, m_workspaceId};
    const QDateTime now = device.clock().now();
    ActivityCategory *category = context.insert(ActivityCategory::make({.userId = m_userId,
        .workspaceId = m_workspaceId,
        .name = u"Calls"_s,
        .createdAt = now,
        .updatedAt = now}));
    const QList<QUuid> ids = held(d);
    const int op = ids.isEmpty() ? 2 + pick(3) : pick(5);
    const auto newest = [&] {
        QUuid id;
        QDateTime latest;
        for (const ActivityRule *rule : context.fetch<ActivityRule>()) {
            if (!m_rules.contains(rule->id()) && (!latest.isValid() || rule->createdAt() >= latest)) {
                latest = rule->createdAt();
                id = rule->id();
            }
        }
        return id;
    };
    const auto session = [&](ActivitySession::Values values) {
        values.userId = m_userId;
        values.workspaceId = m_workspaceId;
        values.startedAt = now.addSecs(-60);
        values.endedAt = now;
        return context.insert(ActivitySession::make(std::move(values)));
    };
    switch (op) {
    case 0: {
        const QUuid id = ids[pick(int(ids.size()))];
        ActivityRule *rule = context.find<ActivityRule>(id);
        editor.toggleRule(*rule);
        Rule &model = m_rules[id];
        model.writes[d].insert(u"is_enabled"_s, rule->isEnabled());
        m_log(d, u"switches activity rule %1 on the Rules screen"_s.arg(model.label));
        break;
    }
    case 1: {
        const QUuid id = ids[pick(int(ids.size()))];
        editor.deleteRule(id);
        m_rules[id].deletedBy[d] = true;
        m_log(d, u"deletes activity rule %1 on the Rules screen"_s.arg(m_rules[id].label));
        break;
    }
    case 2:
        editor.createRule(
            identity, ActivityRuleMatchKind::WindowTitle, u"  Screen Rule %1 "_s.arg(++m_made), *category);
        recordMade(d, newest(), u"adds"_s);
        break;
    case 3: {
        ActivitySession *reviewed = session({.appName = u"Browser"_s,
            .bundleIdentifier = u"org.example.browser"_s,
            .domain = u"screen%1.example"_s.arg(++m_made)});
        editor.acceptReview(*reviewed, *category, true, {reviewed});
        recordMade(d, newest(), u"remembers"_s);
        break;
    }
    default: {
        ActivitySession *reviewed
            = session({.appName = u"Chat"_s, .bundleIdentifier = u"org.example.Chat%1"_s.arg(++m_made)});
        editor.ignoreReview(*reviewed);
        recordMade(d, newest(), u"ignores"_s);
        break;
    }
    }
}
