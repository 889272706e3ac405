#include "workmanagement/views/ExternalWorkAssociationTexts.h"

using namespace Qt::StringLiterals;

namespace ExternalWorkAssociationTexts {

Mode modeOf(const PendingExternalWorkImport &pending)
{
    if (pending.mapOnly)
        return Mode::Map;
    return pending.startTimer ? Mode::ImportAndStart : Mode::Import;
}

QString title(Mode mode)
{
    switch (mode) {
    case Mode::Map:
        return u"Map external project"_s;
    case Mode::ImportAndStart:
        return u"Choose project and start timer"_s;
    case Mode::Import:
        break;
    }
    return u"Choose project to import"_s;
}

QString primaryButtonTitle(Mode mode)
{
    switch (mode) {
    case Mode::Map:
        return u"Save Map"_s;
    case Mode::ImportAndStart:
        return u"Import & Start Timer"_s;
    case Mode::Import:
        break;
    }
    return u"Import"_s;
}

QString itemLine(const WorkManagementExternalIssue &issue)
{
    return issue.identifier ? *issue.identifier + u" · "_s + issue.title : issue.title;
}

QString metaLine(const ExternalWorkItem &item)
{
    return workManagementProviderDisplayName(item.provider) + u" meta: "_s
        + item.sourceProjectName().value_or(u"No project"_s);
}

QString explanation(const PendingExternalWorkImport &pending)
{
    const QString provider = workManagementProviderDisplayName(pending.item.provider);
    if (pending.mapOnly)
        return u"Choose the Velto project that should receive future "_s + provider + u" items from "_s
            + pending.item.sourceProjectName().value_or(u"this source project"_s) + u'.';
    return u"Velto could not confidently match this "_s + provider
        + u" item to a saved or inferred Velto project. Pick the destination before importing so it does "
          u"not land in the wrong project."_s;
}

QString rememberToggleLabel(const ExternalWorkItem &item)
{
    return u"Remember this mapping for future "_s + workManagementProviderDisplayName(item.provider)
        + u" items in "_s + item.sourceProjectName().value_or(QString());
}

QString itemWord(WorkManagementProvider provider)
{
    return provider == WorkManagementProvider::Asana ? u"task"_s : u"issue"_s;
}

QString chooseClientError(WorkManagementProvider provider)
{
    return u"Choose a Velto client before importing this "_s + workManagementProviderDisplayName(provider)
        + u" item."_s;
}

QString chooseProjectError(WorkManagementProvider provider)
{
    return u"Choose a Velto project before importing this "_s + workManagementProviderDisplayName(provider)
        + u" item."_s;
}

QString importNeedsSyncedProject(WorkManagementProvider provider)
{
    return u"Choose a synced Velto project before importing this "_s
        + workManagementProviderDisplayName(provider) + u" item."_s;
}

QString mapNeedsSyncedProject()
{
    return u"Choose a synced Velto project before saving this map."_s;
}

QString mapped(const QString &externalProjectName, const QString &projectLabel)
{
    return u"Mapped "_s + externalProjectName + u" to "_s + projectLabel + u'.';
}

QString imported(WorkManagementProvider provider, bool reused, bool startedTimer, bool savedMap)
{
    QString text = reused
        ? u"Reused linked task"_s
        : u"Imported "_s + workManagementProviderDisplayName(provider) + u' ' + itemWord(provider);
    text += startedTimer ? u" and started timer."_s : u" as a Velto task."_s;
    if (savedMap)
        text += u" Saved the project map."_s;
    return text;
}

} // namespace ExternalWorkAssociationTexts
