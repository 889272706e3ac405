#include "activity/views/rules/ActivityReviewCardModel.h"

#include "activity/ActivityRuleTexts.h"
#include "activity/views/rules/DesktopAppInfo.h"
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"

using namespace Qt::StringLiterals;

ActivityReviewCardModel::ActivityReviewCardModel(DesktopAppInfo *apps, QObject *parent)
    : QObject(parent)
    , m_apps(apps)
{
}

void ActivityReviewCardModel::show(
    const ActivitySession *session, const std::vector<ActivityCategory *> &categories, const QDateTime &now)
{
    m_categories.clear();
    for (const ActivityCategory *category : categories)
        m_categories.append({category->id(), category->name()});
    if (!session) {
        m_sessionId.reset();
        m_selectedCategoryId.reset();
        Q_EMIT changed();
        return;
    }
    const bool newSession = m_sessionId != session->id();
    m_sessionId = session->id();
    m_initialCategoryId = ActivityRuleTexts::initialCategoryId(*session, categories);
    if (newSession)
        m_selectedCategoryId = m_initialCategoryId;
    const std::optional<DesktopAppInfo::App> app
        = m_apps ? m_apps->find(session->bundleIdentifier()) : std::nullopt;
    m_appName = app && !app->name.isEmpty() ? app->name : session->appName();
    m_appIconSource = app ? app->iconSource : QUrl();
    const std::optional<QString> &title = session->windowTitle();
    m_windowLine = title && !title->isEmpty() ? *title : u"No window title captured"_s;
    m_reason = session->suggestionReason().value_or(QString());
    m_isRunning = session->isRunning();
    m_durationText = ActivityRuleTexts::durationText(session->duration(now));
    m_categoryLine = ActivityRuleTexts::categoryLine(*session);
    Q_EMIT changed();
}

void ActivityReviewCardModel::resetSelection()
{
    if (m_selectedCategoryId == m_initialCategoryId)
        return;
    m_selectedCategoryId = m_initialCategoryId;
    Q_EMIT changed();
}

QStringList ActivityReviewCardModel::categoryNames() const
{
    QStringList names;
    for (const auto &category : m_categories)
        names.append(category.second);
    return names;
}

int ActivityReviewCardModel::selectedIndex() const
{
    const std::optional<QUuid> selected = selectedCategoryId();
    for (int i = 0; selected && i < m_categories.size(); ++i) {
        if (m_categories[i].first == *selected)
            return i;
    }
    return -1;
}

void ActivityReviewCardModel::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_categories.size() || m_selectedCategoryId == m_categories[index].first)
        return;
    m_selectedCategoryId = m_categories[index].first;
    Q_EMIT changed();
}

std::optional<QUuid> ActivityReviewCardModel::selectedCategoryId() const
{
    if (!m_selectedCategoryId)
        return m_categories.isEmpty() ? std::nullopt : std::optional<QUuid>(m_categories.front().first);
    for (const auto &category : m_categories) {
        if (category.first == *m_selectedCategoryId)
            return category.first;
    }
    return std::nullopt;
}
