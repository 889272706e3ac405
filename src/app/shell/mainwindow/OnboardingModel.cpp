#include "app/shell/mainwindow/OnboardingModel.h"

#include "platform/foundation/Settings.h"

OnboardingModel::OnboardingModel(Settings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_pages(OnboardingPage::defaultPages())
{
}

void OnboardingModel::back()
{
    if (showsBack())
        setCurrentPage(m_currentPage - 1);
}

void OnboardingModel::next()
{
    if (!isLastPage())
        setCurrentPage(m_currentPage + 1);
}

void OnboardingModel::complete()
{
    m_settings->setValue(hasCompletedOnboardingKey, true);
    Q_EMIT dismissRequested();
}

void OnboardingModel::setCurrentPage(int page)
{
    if (m_currentPage == page)
        return;
    m_currentPage = page;
    Q_EMIT currentPageChanged();
}
