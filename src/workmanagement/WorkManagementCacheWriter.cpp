#include "workmanagement/WorkManagementCacheWriter.h"

#include "workmanagement/WorkManagementBodies.h"
#include "workmanagement/WorkManagementJson.h"

#include <QLocale>

namespace {

/// Appends JSON text; a comma goes before every member or element but the first of its container.
class CacheJsonOut {
public:
    QByteArray text;

    void open(char bracket)
    {
        separate();
        text.append(bracket);
        m_first = true;
    }
    void close(char bracket)
    {
        text.append(bracket);
        m_first = false;
    }
    /// A member's name; its value follows.
    void key(const char *name)
    {
        separate();
        text.append('"').append(name).append("\":");
        m_first = true;
    }
    void string(const QString &value)
    {
        separate();
        text.append('"');
        appendEscaped(value);
        text.append('"');
    }
    void member(const char *name, const QString &value)
    {
        key(name);
        string(value);
    }
    void member(const char *name, const std::optional<QString> &value)
    {
        if (value)
            member(name, *value);
    }
    void number(const char *name, double value)
    {
        key(name);
        text.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
        m_first = false;
    }

private:
    void separate()
    {
        if (!m_first)
            text.append(',');
        m_first = false;
    }
    static const char *escapeOf(char16_t c)
    {
        switch (c) {
        case u'"':
            return "\\\"";
        case u'\\':
            return "\\\\";
        case u'\n':
            return "\\n";
        case u'\r':
            return "\\r";
        case u'\t':
            return "\\t";
        case u'\b':
            return "\\b";
        case u'\f':
            return "\\f";
        default:
            return nullptr;
        }
    }
    void appendEscaped(const QString &value)
    {
        // Runs between escapes go over whole (most texts are one run), so a surrogate pair stays
        // one character.
        qsizetype run = 0;
        const auto flush = [&](qsizetype upTo) {
            if (upTo > run)
                text.append(QStringView(value).sliced(run, upTo - run).toUtf8());
        };
        for (qsizetype i = 0; i < value.size(); ++i) {
            const char16_t c = value.at(i).unicode();
            const char *escape = escapeOf(c);
            if (!escape && c >= 0x20)
                continue;
            flush(i);
            if (escape)
                text.append(escape);
            else
                text.append("\\u00").append(QByteArray::number(c, 16).rightJustified(2, '0'));
            run = i + 1;
        }
        flush(value.size());
    }

    bool m_first = true;
};

void writeIssues(CacheJsonOut &out, const char *name, const QList<WorkManagementExternalIssue> &issues)
{
    out.key(name);
    out.open('[');
    for (const WorkManagementExternalIssue &issue : issues) {
        out.open('{');
        out.member("id", issue.id);
        out.member("title", issue.title);
        out.member("identifier", issue.identifier);
        out.member("url", issue.url);
        out.member("updatedAt", issue.updatedAt);
        out.member("dueDate", issue.dueDate);
        if (issue.state) {
            out.key("state");
            out.open('{');
            out.member("name", issue.state->name);
            out.close('}');
        }
        if (issue.project) {
            out.key("project");
            out.open('{');
            out.member("id", issue.project->id);
            out.member("name", issue.project->name);
            out.close('}');
        }
        out.close('}');
    }
    out.close(']');
}

void writeProjects(CacheJsonOut &out, const char *name, const QList<WorkManagementExternalProject> &projects)
{
    out.key(name);
    out.open('[');
    for (const WorkManagementExternalProject &project : projects) {
        out.open('{');
        out.member("id", project.id);
        out.member("name", project.name);
        out.member("state", project.state);
        if (project.teams) {
            out.key("teams");
            out.open('{');
            out.key("nodes");
            out.open('[');
            for (const WorkManagementExternalTeam &team : project.teams->nodes) {
                out.open('{');
                out.member("id", team.id);
                out.member("name", team.name);
                out.member("key", team.key);
                out.close('}');
            }
            out.close(']');
            out.close('}');
        }
        out.close('}');
    }
    out.close(']');
}

void writeLinks(CacheJsonOut &out, const char *name, const QList<WorkManagementProjectLink> &links)
{
    out.key(name);
    out.open('[');
    for (const WorkManagementProjectLink &link : links) {
        out.open('{');
        out.member("id", link.id);
        out.member("velto_project_id", WorkManagementJson::upperUuid(link.veltoProjectId));
        out.member("external_project_id", link.externalProjectId);
        out.member("updated_at", link.updatedAt);
        out.member("external_project_name", link.externalProjectName);
        out.member("external_parent_name", link.externalParentName);
        out.close('}');
    }
    out.close(']');
}

} // namespace

namespace WorkManagementCacheWriter {

QByteArray compactJson(const WorkManagementCachedIssues &cache)
{
    CacheJsonOut out;
    // About 200 bytes an issue: one allocation for most caches.
    out.text.reserve(1024 + 220 * (cache.linearIssues.size() + cache.asanaIssues.size()));
    out.open('{');
    out.member("workspaceId", WorkManagementJson::upperUuid(cache.workspaceId));
    out.number("cachedAt", WorkManagementJson::referenceSeconds(cache.cachedAt));
    writeIssues(out, "linearIssues", cache.linearIssues);
    writeIssues(out, "asanaIssues", cache.asanaIssues);
    writeProjects(out, "linearProjects", cache.linearProjects);
    writeProjects(out, "asanaProjects", cache.asanaProjects);
    writeLinks(out, "linearProjectLinks", cache.linearProjectLinks);
    writeLinks(out, "asanaProjectLinks", cache.asanaProjectLinks);
    out.close('}');
    return out.text;
}

} // namespace WorkManagementCacheWriter
