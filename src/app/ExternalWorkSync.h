#pragma once

class ReleaseFlagService;
class SessionScope;
class WorkManagementService;

/// Each hand-over of user and workspace: the work-management service takes the scope; with a
/// signed-in workspace it restarts its automatic refresh, restores that workspace's cache and
/// refreshes external work (Linear and Asana as the release flags allow, a missing flag counting
/// as on); without one its automatic refresh stops.
void configureExternalWorkSync(
    WorkManagementService &service, const ReleaseFlagService *flags, const SessionScope &scope);
