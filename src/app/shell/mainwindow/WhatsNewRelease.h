#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace WhatsNewPresentationModes {
Q_NAMESPACE
QML_NAMED_ELEMENT(WhatsNewPresentationMode)

/// How the what's-new sheet was asked for; it picks the sheet's eyebrow text.
enum class WhatsNewPresentationMode { Automatic, SidebarPill, Manual };
Q_ENUM_NS(WhatsNewPresentationMode)

/// The eyebrow as written ("New in Velto", …); the sheet shows it in upper case.
QString eyebrow(WhatsNewPresentationMode mode);

} // namespace WhatsNewPresentationModes

using WhatsNewPresentationMode = WhatsNewPresentationModes::WhatsNewPresentationMode;

/// The notes of one release, shown once per release in the what's-new sheet.
struct WhatsNewRelease {
    struct Highlight {
        QUuid id;
        QString icon;
        QString tint; ///< a system colour by name ("blue"), so it follows light and dark
        QString title;
        QString body;
    };

    QString id;
    QString versionLabel;
    QString title;
    QString subtitle;
    QList<Highlight> highlights;

    /// This build's notes, built once per process (so the highlight ids stay put).
    static const WhatsNewRelease &current();
    /// The highlights as maps for a QML repeater (id, icon, tint, title, body).
    QVariantList highlightList() const;
};
