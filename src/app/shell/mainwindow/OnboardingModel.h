#pragma once

#include "app/shell/mainwindow/OnboardingPage.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Settings;

/// One showing of the onboarding introduction: the page shown, Back and Next, and the
/// completion that Skip and Get Started share. The stored "hasCompletedOnboarding" is its only
/// output; it is written by completion alone.
class OnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window for each showing")
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(QVariantMap page READ page NOTIFY currentPageChanged)
    Q_PROPERTY(bool showsBack READ showsBack NOTIFY currentPageChanged)
    Q_PROPERTY(bool isLastPage READ isLastPage NOTIFY currentPageChanged)

public:
    static inline const QString hasCompletedOnboardingKey = QStringLiteral("hasCompletedOnboarding");

    explicit OnboardingModel(Settings *settings, QObject *parent = nullptr);

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return int(m_pages.size()); }
    QVariantMap page() const { return m_pages[m_currentPage].toMap(); }
    bool showsBack() const { return m_currentPage > 0; }
    bool isLastPage() const { return m_currentPage == pageCount() - 1; }

    Q_INVOKABLE void back();
    Q_INVOKABLE void next();
    /// Skip and Get Started: records completion, then asks for the sheet to close.
    Q_INVOKABLE void complete();

Q_SIGNALS:
    void currentPageChanged();
    void dismissRequested();

private:
    void setCurrentPage(int page);

    Settings *m_settings;
    QList<OnboardingPage> m_pages;
    int m_currentPage = 0;
};
