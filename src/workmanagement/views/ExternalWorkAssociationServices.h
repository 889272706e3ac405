#pragma once

class AuthController;
class ModelContext;
class TimerEngine;
class WorkManagementService;

/// What the association sheet works with; all outlive it.
struct ExternalWorkAssociationServices {
    /// The view's store context: the pickers read it and every import lands in it.
    ModelContext *context = nullptr;
    AuthController *auth = nullptr;
    WorkManagementService *workManagement = nullptr;
    /// Its own context receives the task a timer starts on.
    TimerEngine *timer = nullptr;
};
