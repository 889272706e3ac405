#pragma once

#include <QString>

namespace localbackend {

class LocalBackend;

/// The demo account and workspace the run command signs in with.
namespace DemoSeeder {

/// Creates the account (confirmed, with this password) and, the first time, its workspace with a
/// client, two projects, a few tasks, invoice settings and three invoices (a draft, an overdue one
/// with two reminders, a paid one). Returns the user id.
QString seed(LocalBackend &backend, const QString &email, const QString &password);

} // namespace DemoSeeder

} // namespace localbackend
