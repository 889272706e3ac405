// velto-localbackend: the local backend on 127.0.0.1 for running the program without the hosted service.
#include "localbackend/DemoSeeder.h"
#include "localbackend/LocalBackend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;
using namespace localbackend;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"velto-localbackend"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Serves auth, REST, RPC, functions, realtime and storage on 127.0.0.1."_s);
    parser.addHelpOption();
    const QCommandLineOption port(
        u"port"_s, u"Port to listen on (0 picks a free one)."_s, u"port"_s, u"54321"_s);
    const QCommandLineOption data(u"data"_s, u"SQLite data file, or :memory:."_s, u"file"_s, u":memory:"_s);
    const QCommandLineOption anonKey(
        u"anon-key"_s, u"The anon API key (or VELTO_LOCALBACKEND_ANON_KEY)."_s, u"key"_s);
    const QCommandLineOption jwtSecret(u"jwt-secret"_s,
        u"Secret that signs access tokens, 32+ characters (or VELTO_LOCALBACKEND_JWT_SECRET)."_s,
        u"secret"_s);
    const QCommandLineOption demo(u"demo"_s, u"Create the demo account and workspace."_s);
    const QCommandLineOption demoEmail(
        u"demo-email"_s, u"E-mail of the demo account."_s, u"email"_s, u"demo@velto.local"_s);
    const QCommandLineOption demoPassword(
        u"demo-password"_s, u"Password of the demo account (random if absent)."_s, u"password"_s);
    parser.addOptions({port, data, anonKey, jwtSecret, demo, demoEmail, demoPassword});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    LocalBackendSettings settings;
    settings.dataPath = parser.value(data);
    settings.anonKey
        = parser.isSet(anonKey) ? parser.value(anonKey).toUtf8() : qgetenv("VELTO_LOCALBACKEND_ANON_KEY");
    settings.jwtSecret = parser.isSet(jwtSecret) ? parser.value(jwtSecret).toUtf8()
                                                 : qgetenv("VELTO_LOCALBACKEND_JWT_SECRET");
    if (settings.anonKey.isEmpty() || settings.jwtSecret.isEmpty()) {
        err << "velto-localbackend: give --anon-key and --jwt-secret (or their environment variables)\n";
        return 2;
    }

    LocalBackend backend(settings);
    QObject::connect(&backend.mailbox(), &Mailbox::delivered, [&err](const MailMessage &message) {
        // This is the local mailbox: the person running the backend reads their codes here.
        err << "mail to " << message.to << ": " << message.subject << " — " << message.body << "\n";
        err.flush();
    });
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535) {
        err << "velto-localbackend: --port takes a number from 0 to 65535\n";
        return 2;
    }
    if (!backend.listen(quint16(portNumber))) {
        err << "velto-localbackend: " << backend.errorString() << "\n";
        return 1;
    }
    out << "SUPABASE_URL=" << backend.url().toString() << "\n";
    out << "SUPABASE_ANON_KEY=" << QString::fromUtf8(settings.anonKey) << "\n";
    if (parser.isSet(demo)) {
        QString password = parser.value(demoPassword);
        if (password.isEmpty())
            password = AuthStore::randomToken(12);
        DemoSeeder::seed(backend, parser.value(demoEmail), password);
        out << "demo account: " << parser.value(demoEmail) << " / " << password << "\n";
    }
    out.flush();
    return app.exec();
}
