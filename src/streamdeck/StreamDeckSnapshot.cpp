#include "streamdeck/StreamDeckSnapshot.h"

#include "platform/foundation/JsonText.h"

#include <charconv>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Plug-ins written against the original file expect "\/" for a slash, which QJsonDocument does
// not write.
void appendSnapshotString(QByteArray &out, QStringView text)
{
    QString quoted;
    JsonText::appendString(quoted, text);
    out += quoted.replace(u'/', u"\\/"_s).toUtf8();
}

void appendSnapshotNumber(QByteArray &out, double value)
{
    // Shortest text that reads back to the same double, never in exponent form; zero without a sign.
    if (value == 0)
        value = 0;
    char text[400]; // the fixed form of the smallest double has 326 characters
    const auto written = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed);
    out.append(text, written.ptr - text);
}

void appendSnapshotKey(QByteArray &out, const char *key, bool &first)
{
    if (!first)
        out += ',';
    first = false;
    out += '"';
    out += key;
    out += "\":";
}

/// The task's members but its seconds, without the closing brace.
void appendTaskHead(QByteArray &out, const TaskSnapshot &task)
{
    bool first = true;
    out += '{';
    appendSnapshotKey(out, "id", first);
    appendSnapshotString(out, task.id);
    if (task.supabaseId) {
        appendSnapshotKey(out, "supabaseId", first);
        appendSnapshotString(out, *task.supabaseId);
    }
    appendSnapshotKey(out, "name", first);
    appendSnapshotString(out, task.name);
    if (task.clientName) {
        appendSnapshotKey(out, "clientName", first);
        appendSnapshotString(out, *task.clientName);
    }
    if (task.lineage) {
        appendSnapshotKey(out, "lineage", first);
        appendSnapshotString(out, *task.lineage);
    }
    appendSnapshotKey(out, "color", first);
    appendSnapshotString(out, task.color);
    appendSnapshotKey(out, "isRunning", first);
    out += task.isRunning ? "true" : "false";
}

/// The task's seconds, after its head (which always has members).
void appendTaskSeconds(QByteArray &out, const TaskSnapshot &task)
{
    if (!task.elapsedSeconds)
        return;
    out += ",\"elapsedSeconds\":";
    appendSnapshotNumber(out, *task.elapsedSeconds);
}

void appendTaskSnapshots(QByteArray &out, const QList<TaskSnapshot> &tasks, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (i > 0)
            out += ',';
        appendTaskHead(out, tasks[i]);
        appendTaskSeconds(out, tasks[i]);
        out += '}';
    }
}

} // namespace

SnapshotTasksText::SnapshotTasksText(const QList<TaskSnapshot> &tasks, std::optional<qsizetype> liveIndex)
    : m_live(liveIndex && *liveIndex < tasks.size() ? liveIndex : std::nullopt)
{
    const qsizetype split = m_live.value_or(tasks.size());
    m_before = "[";
    appendTaskSnapshots(m_before, tasks, 0, split);
    if (m_live) {
        if (split > 0)
            m_before += ',';
        appendTaskHead(m_before, tasks[split]);
        m_after = "}";
    }
    appendTaskSnapshots(m_after, tasks, m_live ? split + 1 : split, tasks.size());
    m_after += ']';
}

void SnapshotTasksText::appendTo(QByteArray &out, const QList<TaskSnapshot> &tasks) const
{
    out += m_before;
    if (m_live)
        appendTaskSeconds(out, tasks[*m_live]);
    out += m_after;
}

QByteArray Snapshot::toJson() const
{
    return toJson(SnapshotTasksText(recentTasks, std::nullopt));
}

QByteArray Snapshot::toJson(const SnapshotTasksText &tasks) const
{
    QByteArray out;
    out.reserve(400 + tasks.size());
    bool first = true;
    out += '{';
    appendSnapshotKey(out, "updatedAt", first);
    appendSnapshotNumber(out, updatedAt);
    appendSnapshotKey(out, "recentTasks", first);
    tasks.appendTo(out, recentTasks);
    appendSnapshotKey(out, "totals", first);
    bool firstTotal = true;
    out += '{';
    const std::pair<const char *, double> values[] {{"today", totals.today}, {"week", totals.week},
        {"month", totals.month}, {"todayGap", totals.todayGap}, {"weekGap", totals.weekGap},
        {"monthGap", totals.monthGap}};
    for (const auto &[key, value] : values) {
        appendSnapshotKey(out, key, firstTotal);
        appendSnapshotNumber(out, value);
    }
    const std::pair<const char *, qint64> trends[] {{"todayTrend", totals.todayTrend},
        {"weekTrend", totals.weekTrend}, {"monthTrend", totals.monthTrend}};
    for (const auto &[key, value] : trends) {
        appendSnapshotKey(out, key, firstTotal);
        out += QByteArray::number(value);
    }
    out += "}}";
    return out;
}

qint64 snapshotTrend(double value, double previous)
{
    if (value > previous + 60)
        return 1;
    if (previous > value + 60)
        return -1;
    return 0;
}
