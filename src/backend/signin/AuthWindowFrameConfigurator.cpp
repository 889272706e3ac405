#include "backend/signin/AuthWindowFrameConfigurator.h"

#include <QQuickWindow>

AuthWindowFrameConfigurator::AuthWindowFrameConfigurator(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

std::optional<AuthWindowMode> AuthWindowFrameConfigurator::modeValue() const
{
    if (m_mode == int(AuthWindowMode::Compact) || m_mode == int(AuthWindowMode::Expanded))
        return AuthWindowMode(m_mode);
    return std::nullopt;
}

void AuthWindowFrameConfigurator::setMode(int mode)
{
    if (m_mode != mode) {
        m_mode = mode;
        Q_EMIT modeChanged();
    }
    m_anchor.apply(modeValue());
}

void AuthWindowFrameConfigurator::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange)
        m_anchor.setWindow(data.window);
}
