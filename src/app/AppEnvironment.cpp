#include "app/AppEnvironment.h"

#include "app/StoreLocation.h"

using namespace Qt::StringLiterals;

AppEnvironment AppEnvironment::fromProcess()
{
    AppEnvironment environment;
    environment.underTestHarness = qEnvironmentVariable("VELTO_UNDER_TEST") == u"1"_s;
    environment.storePath = StoreLocation::defaultStorePath();
    return environment;
}
