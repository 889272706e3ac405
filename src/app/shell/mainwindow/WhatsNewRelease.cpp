#include "app/shell/mainwindow/WhatsNewRelease.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace WhatsNewPresentationModes {

QString eyebrow(WhatsNewPresentationMode mode)
{
    switch (mode) {
    case WhatsNewPresentationMode::Automatic:
        return u"New in Velto"_s;
    case WhatsNewPresentationMode::SidebarPill:
        return u"You found something new"_s;
    case WhatsNewPresentationMode::Manual:
        return u"Release notes"_s;
    }
    return {};
}

} // namespace WhatsNewPresentationModes

const WhatsNewRelease &WhatsNewRelease::current()
{
    static const WhatsNewRelease release {
        u"1.4.9-57"_s,
        u"Velto 1.4.9 build 57"_s,
        u"Reliable sign-in and steadier tracking"_s,
        u"This release makes sign-in complete reliably, strengthens activity sync, and keeps the "
        "Tracking Ledger responsive."_s,
        {
            {QUuid::createUuid(), u"shield-check"_s, u"blue"_s, u"Reliable sign-in"_s,
                u"Password, Apple, Google, and GitHub sign-in now open your workspace reliably, with clear "
                "timeout feedback."_s},
            {QUuid::createUuid(), u"arrow-clockwise"_s, u"green"_s, u"Reliable activity sync"_s,
                u"Sync preserves the exact account and workspace, with safer retries when you are offline."_s},
            {QUuid::createUuid(), u"lightning"_s, u"orange"_s, u"A more responsive ledger"_s,
                u"Calendar matching runs in the background and avoids repeating full-history work."_s},
        },
    };
    return release;
}

QVariantList WhatsNewRelease::highlightList() const
{
    QVariantList list;
    for (const Highlight &highlight : highlights) {
        list.append(
            QVariantMap {{u"id"_s, highlight.id.toString(QUuid::WithoutBraces)}, {u"icon"_s, highlight.icon},
                {u"tint"_s, highlight.tint}, {u"title"_s, highlight.title}, {u"body"_s, highlight.body}});
    }
    return list;
}
