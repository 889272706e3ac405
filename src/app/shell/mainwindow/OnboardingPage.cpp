#include "app/shell/mainwindow/OnboardingPage.h"

using namespace Qt::StringLiterals;

const QList<OnboardingPage> &OnboardingPage::defaultPages()
{
    static const QList<OnboardingPage> pages {
        {QUuid::createUuid(), u"Track Your Time"_s, u"Effortless time tracking that stays out of your way"_s,
            u"clock.fill"_s, u"VeltoLogo"_s, OnboardingPreviewStyle::TrackTime, {u"007AFF"_s, u"5AC8FA"_s},
            {u"One-click start from the system tray"_s, u"Activity timeline for better task suggestions"_s,
                u"Keyboard shortcuts for power users"_s}},
        {QUuid::createUuid(), u"Organize Your Work"_s,
            u"Clients, projects, and tasks — structured your way"_s, u"folder.fill"_s, std::nullopt,
            OnboardingPreviewStyle::OrganizeWork, {u"#FF9500"_s, u"#FFCC00"_s},
            {u"Client → Project → Task hierarchy"_s, u"Color-coded for quick identification"_s,
                u"Archive what you don't need"_s}},
        {QUuid::createUuid(), u"AI-Powered Insights"_s, u"Understand your time like never before"_s,
            u"sparkles"_s, std::nullopt, OnboardingPreviewStyle::Insights, {u"#AF52DE"_s, u"#FF2D55"_s},
            {u"Natural language reports"_s, u"Breakdown by client and project"_s,
                u"Export beautiful PDF reports"_s}},
        {QUuid::createUuid(), u"Bill With Confidence"_s, u"Track billable hours and generate invoices"_s,
            u"doc.text.fill"_s, std::nullopt, OnboardingPreviewStyle::Billing, {u"#34C759"_s, u"#30D158"_s},
            {u"Billable vs non-billable tracking"_s, u"Hourly rates per project"_s,
                u"Invoice generation and sending"_s}},
        {QUuid::createUuid(), u"Always at a Glance"_s, u"Your timer lives in the system tray"_s,
            u"menubar.rectangle"_s, std::nullopt, OnboardingPreviewStyle::MenuBar,
            {u"#FF3B30"_s, u"#FF6482"_s},
            {u"Live timer in the system tray"_s, u"Quick start/stop without switching apps"_s,
                u"Today's total at a glance"_s}},
    };
    return pages;
}

QVariantMap OnboardingPage::toMap() const
{
    return {{u"id"_s, id.toString(QUuid::WithoutBraces)}, {u"title"_s, title}, {u"subtitle"_s, subtitle},
        {u"previewStyle"_s, int(previewStyle)}, {u"gradient"_s, gradient}, {u"features"_s, features}};
}
