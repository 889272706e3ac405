#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace OnboardingPreviewStyles {
Q_NAMESPACE
QML_NAMED_ELEMENT(OnboardingPreviewStyle)

/// Which mock-up a page's illustration card draws.
enum class OnboardingPreviewStyle { TrackTime, OrganizeWork, Insights, Billing, MenuBar };
Q_ENUM_NS(OnboardingPreviewStyle)

} // namespace OnboardingPreviewStyles

using OnboardingPreviewStyle = OnboardingPreviewStyles::OnboardingPreviewStyle;

/// One page of the onboarding introduction. `gradient` holds colours as hex text; text that is
/// not six hex digits is drawn in the accent colour.
struct OnboardingPage {
    QUuid id;
    QString title;
    QString subtitle;
    QString symbolName;
    std::optional<QString> imageName;
    OnboardingPreviewStyle previewStyle = OnboardingPreviewStyle::TrackTime;
    QStringList gradient;
    QStringList features;

    /// The five pages, built once per process.
    static const QList<OnboardingPage> &defaultPages();
    /// The fields a view reads: id, title, subtitle, previewStyle, gradient, features.
    QVariantMap toMap() const;
};
