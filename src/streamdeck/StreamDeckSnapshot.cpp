#include "streamdeck/StreamDeckSnapshot.h"

#include "platform/foundation/JsonText.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Plug-ins written against the original file expect "\/" for a slash, which QJsonDocument does
// not write.
void appendSnapshotString(QString &out, QStringView text)
{
    const qsizetype from = out.size();
    JsonText::appendString(out, text);
    // Written in place: the file is made every second while a timer runs, and a slash is rare.
    if (out.indexOf(u'/', from) < 0)
        return;
    QString quoted = out.sliced(from);
    out.truncate(from);
    out += quoted.replace(u'/', u"\\/"_s);
}

void appendSnapshotNumber(QString &out, double value)
{
    // Shortest text that reads back to the same double, never in exponent form.
    out += QString::number(value, 'f', QLocale::FloatingPointShortest);
}

void appendSnapshotKey(QString &out, const char *key, bool &first)
{
    if (!first)
        out += u',';
    first = false;
    out += u'"';
    out += QLatin1StringView(key);
    out += u"\":"_s;
}

void appendTaskSnapshot(QString &out, const TaskSnapshot &task)
{
    bool first = true;
    out += u'{';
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
    out += task.isRunning ? u"true"_s : u"false"_s;
    if (task.elapsedSeconds) {
        appendSnapshotKey(out, "elapsedSeconds", first);
        appendSnapshotNumber(out, *task.elapsedSeconds);
    }
    out += u'}';
}

void appendTaskSnapshots(QString &out, const QList<TaskSnapshot> &tasks, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (i > 0)
            out += u',';
        appendTaskSnapshot(out, tasks[i]);
    }
}

} // namespace

SnapshotTasksText::SnapshotTasksText(const QList<TaskSnapshot> &tasks, std::optional<qsizetype> liveIndex)
    : m_live(liveIndex && *liveIndex < tasks.size() ? liveIndex : std::nullopt)
{
    const qsizetype split = m_live.value_or(tasks.size());
    m_before = u"["_s;
    appendTaskSnapshots(m_before, tasks, 0, split);
    appendTaskSnapshots(m_after, tasks, m_live ? split + 1 : split, tasks.size());
    m_after += u']';
}

void SnapshotTasksText::appendTo(QString &out, const QList<TaskSnapshot> &tasks) const
{
    out += m_before;
    if (m_live) {
        if (*m_live > 0)
            out += u',';
        appendTaskSnapshot(out, tasks[*m_live]);
    }
    out += m_after;
}

QByteArray Snapshot::toJson() const
{
    return toJson(SnapshotTasksText(recentTasks, std::nullopt));
}

QByteArray Snapshot::toJson(const SnapshotTasksText &tasks) const
{
    QString out;
    out.reserve(256 + recentTasks.size() * 200);
    bool first = true;
    out += u'{';
    appendSnapshotKey(out, "updatedAt", first);
    appendSnapshotNumber(out, updatedAt);
    appendSnapshotKey(out, "recentTasks", first);
    tasks.appendTo(out, recentTasks);
    appendSnapshotKey(out, "totals", first);
    bool firstTotal = true;
    out += u'{';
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
        out += QString::number(value);
    }
    out += u"}}"_s;
    return out.toUtf8();
}

qint64 snapshotTrend(double value, double previous)
{
    if (value > previous + 60)
        return 1;
    if (previous > value + 60)
        return -1;
    return 0;
}
