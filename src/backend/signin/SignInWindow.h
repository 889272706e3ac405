#pragma once

#include "backend/signin/SignInViewModel.h"

#include <QObject>

#include <memory>

class QQuickView;

/// The sign-in in a window of its own: SignInWindowView in a QQuickView with its view model.
/// The window switches itself between the compact sign-in size and the expanded size.
class SignInWindow : public QObject {
    Q_OBJECT
public:
    explicit SignInWindow(SignInViewModel::Dependencies dependencies, QObject *parent = nullptr);
    ~SignInWindow() override;

    SignInViewModel *viewModel() const { return m_viewModel; }
    QQuickView *view() const { return m_view.get(); }
    void show();

private:
    SignInViewModel *m_viewModel;
    std::unique_ptr<QQuickView> m_view;
};
