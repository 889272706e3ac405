#include "localbackend/FunctionRegistry.h"

namespace localbackend {

// Each edge function the program calls gets a file under functions/ and one line here.
void registerBuiltinFunctions(FunctionRegistry &) { }

} // namespace localbackend
