#include "localbackend/RpcRegistry.h"

namespace localbackend {

// Each procedure the program calls gets a file under rpc/ and one line here.
void registerBuiltinRpcs(RpcRegistry &) { }

} // namespace localbackend
