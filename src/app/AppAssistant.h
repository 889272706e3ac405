#pragma once

#include <functional>

class AIReportService;
class AssistantEnvironment;
class AuthController;
class Clock;
class ModelContext;
class NotificationCenter;
class QObject;
class SupabaseClient;

/// What the assistant is made of in the program: its one chat service, following who is signed
/// in, and the environment the panel reads.
struct AppAssistantParts {
    ModelContext *context = nullptr;
    SupabaseClient *client = nullptr;
    AuthController *auth = nullptr;
    AIReportService *reports = nullptr;
    NotificationCenter *center = nullptr;
    const Clock *clock = nullptr;
    std::function<void()> openSettings;
};

AssistantEnvironment *createAppAssistant(const AppAssistantParts &parts, QObject *parent);
