#pragma once

#include "ControllableWorkManagementService.h"

/// The controllable stand-in whose provider states stay as a test published them: a refresh
/// answers what it was told instead of resetting them to not connected.
class StandInWorkManagementService : public ControllableWorkManagementService {
public:
    QCoro::Task<> refreshState() override { co_return; }
};
