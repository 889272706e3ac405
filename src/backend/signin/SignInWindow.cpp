#include "backend/signin/SignInWindow.h"

#include "backend/AuthController.h"

#include <QQmlEngine>
#include <QQuickView>

using namespace Qt::StringLiterals;

SignInWindow::SignInWindow(SignInViewModel::Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_viewModel(new SignInViewModel(dependencies, this))
    , m_view(std::make_unique<QQuickView>())
{
    m_view->engine()->addImportPath(u"qrc:/qt/qml"_s);
    m_view->setTitle(u"Velto"_s);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setInitialProperties({
        {u"viewModel"_s, QVariant::fromValue(m_viewModel)},
        {u"auth"_s, QVariant::fromValue<QObject *>(dependencies.auth)},
    });
    m_view->setSource(QUrl(u"qrc:/qt/qml/Velto/SignIn/SignInWindowView.qml"_s));
    m_view->resize(440, 620);
}

SignInWindow::~SignInWindow() = default;

void SignInWindow::show()
{
    m_view->show();
}
