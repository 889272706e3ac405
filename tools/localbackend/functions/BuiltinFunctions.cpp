#include "localbackend/FunctionRegistry.h"

namespace localbackend {

void deleteAccount(FunctionCall &call, HttpResponder responder);
void clientInsights(FunctionCall &call, HttpResponder responder);
void invoicePay(FunctionCall &call, HttpResponder responder);
void sharedReport(FunctionCall &call, HttpResponder responder);
void registerAIReportFunctions(FunctionRegistry &registry);
void registerDigestEstimate(FunctionRegistry &registry);
void registerProjectInsights(FunctionRegistry &registry);
void registerWorkManagementFunction(FunctionRegistry &registry);
void registerInvoiceMailFunctions(FunctionRegistry &registry);
void registerStripeOnboarding(FunctionRegistry &registry);
void registerAIChatFunction(FunctionRegistry &registry);
void registerTeamInvite(FunctionRegistry &registry);
void registerReportInsights(FunctionRegistry &registry);

// Each edge function the program calls gets a file under functions/ and one line here.
void registerBuiltinFunctions(FunctionRegistry &registry)
{
    registry.add(QStringLiteral("delete-account"), deleteAccount);
    registry.add(QStringLiteral("invoice-pay"), invoicePay);
    registry.add(QStringLiteral("shared-report"), sharedReport);
    registry.add(QStringLiteral("client-insights"), clientInsights);
    registerAIReportFunctions(registry);
    registerDigestEstimate(registry);
    registerProjectInsights(registry);
    registerWorkManagementFunction(registry);
    registerInvoiceMailFunctions(registry);
    registerStripeOnboarding(registry);
    registerAIChatFunction(registry);
    registerTeamInvite(registry);
    registerReportInsights(registry);
}

} // namespace localbackend
