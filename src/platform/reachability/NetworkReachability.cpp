#include "platform/reachability/NetworkReachability.h"
