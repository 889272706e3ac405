#pragma once

#include "ai/chat/AIChatService.h"

#include <QLocale>
#include <QObject>
#include <QTimeZone>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AIReportService;
class Clock;
class ModelContext;
class NotificationCenter;

/// Who is signed in and where, as the assistant panel reads it for each question.
struct AssistantSession {
    std::optional<QUuid> userId;
    std::optional<QUuid> workspaceId;
};

/// What the assistant panel is built with: the app's one chat service, the store, the report
/// service that takes the proposed preset, and the app's navigation.
class AssistantEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application object makes the assistant's environment")
    Q_PROPERTY(AIChatService *chatService READ chatService CONSTANT)

public:
    struct Services {
        AIChatService *chat = nullptr;
        ModelContext *context = nullptr;
        AIReportService *reports = nullptr;
        NotificationCenter *center = nullptr;
        const Clock *clock = nullptr;
        std::function<AssistantSession()> session;
        std::function<void()> openSettings;
        QTimeZone zone = QTimeZone::systemTimeZone();
        QLocale locale = QLocale::system();
    };

    explicit AssistantEnvironment(Services services, QObject *parent = nullptr)
        : QObject(parent)
        , m_services(std::move(services))
    {
    }

    const Services &services() const { return m_services; }
    AIChatService *chatService() const { return m_services.chat; }

private:
    Services m_services;
};
