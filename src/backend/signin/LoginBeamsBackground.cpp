#include "backend/signin/LoginBeamsBackground.h"

#include "backend/signin/BeamsPicture.h"

#include <QDateTime>
#include <QQuickWindow>
#include <QSGImageNode>

LoginBeamsBackground::LoginBeamsBackground(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    // A beam moves at most 27 points a second under a blur of 22 or more: steps of 3.4 points (8 frames a
    // second) do not show, and every frame repaints the whole window with all that lies over the field.
    m_ticks.setInterval(1000 / 8);
    m_t = referenceSeconds(QDateTime::currentDateTimeUtc());
    connect(&m_ticks, &QTimer::timeout, this, [this] {
        m_t = referenceSeconds(QDateTime::currentDateTimeUtc());
        update();
    });
    // Making the picture blurs every beam: done for each frame of a window's resize animation it
    // held the main thread longer than the frame itself.
    m_resizing.setSingleShot(true);
    m_resizing.setInterval(150);
    connect(&m_resizing, &QTimer::timeout, this, [this] {
        m_sizeSettled = true;
        update();
    });
}

LoginBeamsBackground::~LoginBeamsBackground() = default;

void LoginBeamsBackground::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    update();
    Q_EMIT darkChanged();
}

void LoginBeamsBackground::setLiveTicksEnabled(bool enabled)
{
    if (m_liveTicksEnabled == enabled)
        return;
    m_liveTicksEnabled = enabled;
    updateTicking();
    Q_EMIT liveTicksEnabledChanged();
}

void LoginBeamsBackground::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        disconnect(m_windowVisibility);
        if (value.window) {
            m_windowVisibility = connect(
                value.window, &QWindow::visibilityChanged, this, &LoginBeamsBackground::updateTicking);
        }
    }
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        updateTicking();
}

void LoginBeamsBackground::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size())
        return;
    if (m_picture) {
        m_sizeSettled = false;
        m_resizing.start();
    }
    update();
}

void LoginBeamsBackground::updateTicking()
{
    // A frame nobody can see still costs a whole repaint: the timer runs only while the field is on screen.
    const QQuickWindow *shownIn = window();
    const bool onScreen = isVisible() && shownIn && shownIn->visibility() != QWindow::Hidden
        && shownIn->visibility() != QWindow::Minimized;
    const bool tick = m_liveTicksEnabled && onScreen;
    if (tick == m_ticks.isActive())
        return;
    if (tick) {
        m_ticks.start();
        m_t = referenceSeconds(QDateTime::currentDateTimeUtc()); // jumps to the current phase
        update();
    } else {
        m_ticks.stop();
    }
    Q_EMIT animatingChanged();
}

double LoginBeamsBackground::referenceSeconds(const QDateTime &instant)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference.msecsTo(instant) / 1000.0;
}

QSGNode *LoginBeamsBackground::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    const QSize pictureSize = size().toSize();
    if (pictureSize.isEmpty()) {
        delete node;
        return nullptr;
    }
    if (!m_picture || m_picture->dark() != m_dark || (m_sizeSettled && m_picture->size() != pictureSize))
        m_picture = std::make_unique<BeamsPicture>(pictureSize, m_dark);
    auto *image = static_cast<QSGImageNode *>(node);
    if (!image) {
        image = window()->createImageNode();
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Linear);
    }
    QImage frame = m_picture->frame(m_t);
    // The software renderer stretches a texture through a painter's bilinear transform, several times
    // slower than stretching the image once; a graphics card does it for nothing.
    if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        frame = BeamsPicture::stretched(frame, pictureSize);
    image->setTexture(window()->createTextureFromImage(frame));
    image->setRect(boundingRect());
    return image;
}
