#include "ActivityRuleStream.h"

#include "AwaitBlocking.h"
#include "SyncDevice.h"
#include "models/ActivityRule.h"
#include "platform/supabase/PostgrestQuery.h"
#include "platform/supabase/SupabaseClient.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

constexpr int stepPercent = 20;
const QStringList ruleFields {
    u"match_kind"_s, u"pattern"_s, u"note"_s, u"is_enabled"_s, u"learned_work_type"_s};
const QStringList workTypes {u"development"_s, u"writing"_s, u"meetings"_s};

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

QJsonObject factsOf(const ActivityRule &rule)
{
    return {{u"match_kind"_s, rule.matchKindRaw()}, {u"pattern"_s, rule.pattern()},
        {u"note"_s, orNull(rule.note())}, {u"is_enabled"_s, rule.isEnabled()},
        {u"learned_work_type"_s, orNull(rule.learnedWorkTypeRaw())}};
}

QString shown(const QJsonValue &value)
{
    return value.isString() ? u"\"%1\""_s.arg(value.toString()) : value.toVariant().toString();
}

} // namespace

ActivityRuleStream::ActivityRuleStream(quint32 seed, DeviceOf device, QUuid userId, QUuid workspaceId,
    std::function<void(int, const QString &)> log)
    : m_random(seed ^ 0xAC71u)
    , m_device(std::move(device))
    , m_userId(userId)
    , m_workspaceId(workspaceId)
    , m_log(std::move(log))
{
}

void ActivityRuleStream::stepSometimes()
{
    if (pick(100) >= stepPercent)
        return;
    const int d = pick(SyncModel::devices);
    const int op = pick(100);
    if (op < 30 && pick(2) == 0)
        screenWrite(d);
    else if (op < 30 || held(d).isEmpty())
        learn(d);
    else if (op < 70)
        change(d);
    else if (op < 85)
        remove(d);
    else
        sync(d);
}

void ActivityRuleStream::writeOnce(int d)
{
    if (held(d).isEmpty() || pick(2) == 0)
        learn(d);
    else
        change(d);
}

void ActivityRuleStream::learn(int d)
{
    ModelContext &context = m_device(d).context();
    const QString label = u"A%1"_s.arg(++m_made);
    ActivityRule *rule = context.insert(ActivityRule::make({.userId = m_userId,
        .workspaceId = m_workspaceId,
        .matchKind = ActivityRuleMatchKind::Domain,
        .pattern = u"site%1.example"_s.arg(m_made),
        .createdAt = m_device(d).clock().now(),
        .updatedAt = m_device(d).clock().now()}));
    const QUuid id = rule->id();
    context.save(u"learn activity rule"_s);
    Rule model;
    model.label = label;
    model.creator = d;
    model.writes[d] = factsOf(*rule);
    m_rules.insert(id, model);
    m_order.append(id);
    pushSoon(d);
    m_log(d, u"learns activity rule %1"_s.arg(label));
}

void ActivityRuleStream::change(int d)
{
    const QList<QUuid> ids = held(d);
    const QUuid id = ids[pick(int(ids.size()))];
    ActivityRule *rule = m_device(d).context().find<ActivityRule>(id);
    QString field;
    switch (pick(3)) {
    case 0:
        rule->setEnabled(!rule->isEnabled());
        field = u"is_enabled"_s;
        break;
    case 1:
        rule->setLearnedWorkTypeRaw(workTypes[pick(int(workTypes.size()))]);
        field = u"learned_work_type"_s;
        break;
    default:
        rule->setPattern(u"site%1.example"_s.arg(++m_made));
        field = u"pattern"_s;
        break;
    }
    rule->setUpdatedAt(m_device(d).clock().now());
    rule->setNeedsSync(true);
    m_device(d).context().save(u"change activity rule"_s);
    const QJsonValue value = factsOf(*rule).value(field);
    Rule &model = m_rules[id];
    model.writes[d].insert(field, value);
    pushSoon(d);
    m_log(d, u"changes activity rule %1: %2 %3"_s.arg(model.label, field, shown(value)));
}

void ActivityRuleStream::remove(int d)
{
    const QList<QUuid> ids = held(d);
    const QUuid id = ids[pick(int(ids.size()))];
    try {
        awaitBlocking(m_device(d).rules().deleteRule(id));
    } catch (...) {
        // Offline: the tombstone goes with the next sync.
    }
    m_rules[id].deletedBy[d] = true;
    m_log(d, u"deletes activity rule %1"_s.arg(m_rules[id].label));
}

void ActivityRuleStream::sync(int d)
{
    try {
        awaitBlocking(m_device(d).rules().sync());
    } catch (...) {
        // Recorded by the service; the next sync tries again.
    }
    m_log(d, u"syncs its activity rules"_s);
}

void ActivityRuleStream::pushSoon(int d)
{
    try {
        awaitBlocking(m_device(d).rules().pushPending());
    } catch (...) {
        // Offline or refused: pending until the next sync.
    }
}

QList<QUuid> ActivityRuleStream::held(int d)
{
    QList<QUuid> ids;
    ModelContext &context = m_device(d).context();
    for (const QUuid &id : std::as_const(m_order)) {
        if (context.find<ActivityRule>(id))
            ids.append(id);
    }
    return ids;
}

QMap<QUuid, QJsonObject> ActivityRuleStream::storeFacts(int d)
{
    QMap<QUuid, QJsonObject> facts;
    for (const ActivityRule *rule : m_device(d).context().fetch<ActivityRule>())
        facts.insert(rule->id(), factsOf(*rule));
    return facts;
}

QCoro::Task<QMap<QUuid, QJsonObject>> ActivityRuleStream::serverFacts(SupabaseClient &client, QUuid userId)
{
    const QJsonArray rows
        = co_await client.from(u"activity_rules"_s).select(u"*"_s).eq(u"user_id"_s, userId).executeArray();
    QMap<QUuid, QJsonObject> facts;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        QJsonObject kept;
        for (const QString &field : ruleFields)
            kept.insert(field, row.value(field).isUndefined() ? QJsonValue() : row.value(field));
        facts.insert(QUuid::fromString(row.value(u"id"_s).toString()), kept);
    }
    co_return facts;
}

void ActivityRuleStream::giveUp(int d, SupabaseClient &observer)
{
    const QMap<QUuid, QJsonObject> server = awaitBlocking(serverFacts(observer, m_userId));
    for (auto it = m_rules.begin(); it != m_rules.end();) {
        Rule &rule = it.value();
        if (!server.contains(it.key())) {
            // Made there since and never pushed: only that store had it.
            if (rule.creator == d && !rule.agreed && !rule.deletedBy[0] && !rule.deletedBy[1]) {
                m_order.removeAll(it.key());
                it = m_rules.erase(it);
                continue;
            }
        } else {
            // What reached the server stands for the device's changes; a delete that did not is undone.
            for (const QString &field : rule.writes[d].keys())
                rule.writes[d].insert(field, server.value(it.key()).value(field));
            rule.deletedBy[d] = false;
        }
        ++it;
    }
}

QList<SyncViolation> ActivityRuleStream::settle(SupabaseClient &observer)
{
    const std::array<QMap<QUuid, QJsonObject>, SyncModel::devices> stores {storeFacts(0), storeFacts(1)};
    const QMap<QUuid, QJsonObject> server = awaitBlocking(serverFacts(observer, m_userId));
    const std::array<const QMap<QUuid, QJsonObject> *, 3> sides {&stores[0], &stores[1], &server};
    const QStringList sideNames {m_device(0).name(), m_device(1).name(), u"server"_s};
    QList<SyncViolation> out;
    for (int s = 0; s < 3; ++s) {
        for (auto it = sides[s]->begin(); it != sides[s]->end(); ++it) {
            if (!m_rules.contains(it.key()))
                out.append({u"unknown activity rule"_s,
                    u"%1 holds rule %2 nobody made"_s.arg(sideNames[s], it.key().toString())});
        }
    }
    for (auto it = m_rules.cbegin(); it != m_rules.cend(); ++it) {
        const Rule &rule = it.value();
        QStringList on;
        QStringList off;
        for (int s = 0; s < 3; ++s)
            (sides[s]->contains(it.key()) ? on : off).append(sideNames[s]);
        if (rule.gone || rule.deletedBy[0] || rule.deletedBy[1]) {
            if (!on.isEmpty())
                out.append(
                    {u"deleted activity rule returns"_s, u"%1 is on %2"_s.arg(rule.label, on.join(u", "_s))});
            continue;
        }
        if (!off.isEmpty()) {
            out.append({u"activity rule missing somewhere"_s,
                u"%1 is on %2 but not on %3"_s.arg(rule.label, on.join(u", "_s), off.join(u", "_s))});
            continue;
        }
        const QJsonObject facts = server.value(it.key());
        for (const QString &field : ruleFields) {
            const QJsonValue value = facts.value(field);
            if (stores[0].value(it.key()).value(field) != value
                || stores[1].value(it.key()).value(field) != value)
                out.append({u"activity rule differs between stores"_s,
                    u"%1.%2: %3=%4 %5=%6 server=%7"_s.arg(rule.label, field, sideNames[0],
                        shown(stores[0].value(it.key()).value(field)), sideNames[1],
                        shown(stores[1].value(it.key()).value(field)), shown(value))});
            QList<QJsonValue> allowed;
            for (int d = 0; d < SyncModel::devices; ++d) {
                if (rule.writes[d].contains(field))
                    allowed.append(rule.writes[d].value(field));
            }
            if (allowed.isEmpty() && rule.agreed)
                allowed.append(rule.agreed->value(field));
            if (!allowed.isEmpty() && !allowed.contains(value))
                out.append({u"activity rule change lost"_s,
                    u"%1.%2 is %3, expected %4"_s.arg(
                        rule.label, field, shown(value), shown(allowed.first()))});
        }
    }
    // The server's rules are what the devices agree on from here.
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        Rule &rule = it.value();
        if (server.contains(it.key()))
            rule.agreed = server.value(it.key());
        else
            rule.gone = true;
        rule.writes = {};
        rule.deletedBy = {};
    }
    return out;
}
