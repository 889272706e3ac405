#pragma once

class SupabaseClient;

/// The one backend client of the process, created on first use from SupabaseConfig with the
/// session in the system keychain; it lives as long as the application object.
SupabaseClient *sharedBackendClient();
