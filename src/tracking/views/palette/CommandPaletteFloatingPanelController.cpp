#include "tracking/views/palette/CommandPaletteFloatingPanelController.h"

#include "platform/floatingpanel/FloatingPanelLayer.h"
#include "tracking/views/palette/CommandPaletteKeyMonitor.h"
#include "tracking/views/palette/CommandPaletteModel.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>

using namespace Qt::StringLiterals;

CommandPaletteFloatingPanelController::CommandPaletteFloatingPanelController(
    FloatingPanelLayer *layer, QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_layer(layer)
    , m_engine(engine)
{
}

CommandPaletteFloatingPanelController::~CommandPaletteFloatingPanelController()
{
    // The panel's view draws with the engine, which may go right after this.
    removeKeyMonitor();
    delete m_window;
    delete m_host;
}

void CommandPaletteFloatingPanelController::show(const QList<SidebarItem> &visibleItems,
    CommandPaletteFloatingPanelHost::Callbacks callbacks, const CommandPaletteServices &services,
    std::function<void()> onFocusRefused)
{
    hide();
    QPointer<CommandPaletteFloatingPanelController> self(this);
    callbacks.onDismiss = [self] {
        if (self)
            self->hide();
    };
    m_host = new CommandPaletteFloatingPanelHost(services, visibleItems, std::move(callbacks), this);

    auto *view = new QQuickView(m_engine, nullptr);
    m_layer->configure(view);
    view->setColor(Qt::transparent);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setInitialProperties({{u"model"_s, QVariant::fromValue(m_host->palette())},
        {u"roundedCorners"_s, m_layer->drawsTranslucently()}});
    view->setSource(QUrl(u"qrc:/qt/qml/Velto/Palette/CommandPaletteView.qml"_s));
    m_window = view;

    // Losing the keyboard hides the panel without a report; the hide waits for the event to end.
    m_deactivation = connect(m_layer, &FloatingPanelLayer::deactivated, this, [this](QWindow *window) {
        if (window == m_window)
            QTimer::singleShot(0, this, [this, window] {
                if (window == m_window)
                    hide();
            });
    });
    installKeyMonitor();
    m_layer->present(view, m_layer->panelFrame(panelSize));

    if (m_layer->placesPanelsItself() && onFocusRefused) {
        QTimer::singleShot(focusGraceMs, this, [this, view = QPointer<QQuickView>(view), onFocusRefused] {
            if (!view || view != m_window || m_layer->hasKeyboard(view))
                return;
            hide();
            onFocusRefused();
        });
    }
}

void CommandPaletteFloatingPanelController::hide()
{
    removeKeyMonitor();
    disconnect(m_deactivation);
    if (m_window) {
        m_window->hide();
        // Later: the palette may be closing itself from inside one of its own calls.
        m_window->deleteLater();
    }
    m_window.clear();
    if (m_host)
        m_host->deleteLater();
    m_host.clear();
}

void CommandPaletteFloatingPanelController::installKeyMonitor()
{
    if (m_keyMonitor || !m_window || !m_host)
        return;
    m_keyMonitor = new CommandPaletteKeyMonitor(m_host->palette(), m_host);
    m_window->installEventFilter(m_keyMonitor);
}

void CommandPaletteFloatingPanelController::removeKeyMonitor()
{
    if (m_keyMonitor && m_window)
        m_window->removeEventFilter(m_keyMonitor);
    m_keyMonitor.clear();
}
