#pragma once

#include <QString>

namespace localbackend {

class LocalBackend;

/// The demo account and workspace the run command signs in with.
namespace DemoSeeder {

/// Creates the account (confirmed, with this password) and, the first time, its workspace with a
/// client, two projects and a few tasks. Returns the user id.
QString seed(LocalBackend &backend, const QString &email, const QString &password);

} // namespace DemoSeeder

} // namespace localbackend
