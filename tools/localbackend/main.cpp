// velto-localbackend: the local backend on 127.0.0.1 for running the program without the hosted service.
#include "localbackend/DataFolder.h"
#include "localbackend/DemoSeeder.h"
#include "localbackend/LocalBackend.h"
#include "platform/foundation/PrivateFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace localbackend;

namespace {

int quitPipe[2] = {-1, -1};

void quitOnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(quitPipe[1], &byte, 1);
}

/// Ctrl+C and a plain kill stop the backend as quitting does, so --memory's throwaway file goes too.
void quitCleanlyOnSignals(QCoreApplication &app)
{
    if (::pipe(quitPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, quitOnSignal);
    std::signal(SIGTERM, quitOnSignal);
}

} // namespace

int main(int argc, char *argv[])
{
    // Its data, mailbox and mailed invoices are the person's.
    PrivateFiles::restrictNewFiles();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"velto-localbackend"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Serves auth, REST, RPC, functions, realtime and storage on 127.0.0.1."_s);
    parser.addHelpOption();
    const QCommandLineOption port(
        u"port"_s, u"Port to listen on (0 picks a free one)."_s, u"port"_s, u"54321"_s);
    const QCommandLineOption dataDir(u"data-dir"_s,
        u"Folder that keeps the data, the keys and the demo password (default: %1)."_s.arg(
            DataFolder::defaultPath()),
        u"folder"_s);
    const QCommandLineOption memory(
        u"memory"_s, u"Keep nothing: start empty in memory, with the keys given."_s);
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
    const QCommandLineOption show(
        u"show"_s, u"Print the settings of the data folder, creating it if needed, and exit."_s);
    const QCommandLineOption requireConfirmation(u"require-confirmation"_s,
        u"Confirm every new address by a one-time code before it signs in or accepts an invitation."_s);
    parser.addOptions({port, dataDir, memory, anonKey, jwtSecret, demo, demoEmail, demoPassword, show,
        requireConfirmation});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535) {
        err << "velto-localbackend: --port takes a number from 0 to 65535\n";
        return 2;
    }
    LocalBackendSettings settings;
    settings.anonKey
        = parser.isSet(anonKey) ? parser.value(anonKey).toUtf8() : qgetenv("VELTO_LOCALBACKEND_ANON_KEY");
    settings.requireEmailConfirmation = parser.isSet(requireConfirmation);
    settings.jwtSecret = parser.isSet(jwtSecret) ? parser.value(jwtSecret).toUtf8()
                                                 : qgetenv("VELTO_LOCALBACKEND_JWT_SECRET");
    // The AI stand-ins' model server; figures (and notes outside privacy mode) go to it when set.
    settings.llmUrl = QUrl(qEnvironmentVariable("VELTO_LOCALBACKEND_LLM_URL"));
    settings.llmModel = qEnvironmentVariable("VELTO_LOCALBACKEND_LLM_MODEL");
    settings.llmApiKey = qgetenv("VELTO_LOCALBACKEND_LLM_API_KEY");
    settings.llmInputPricePerMillion = qEnvironmentVariable("VELTO_LOCALBACKEND_LLM_INPUT_PRICE").toDouble();
    settings.llmOutputPricePerMillion
        = qEnvironmentVariable("VELTO_LOCALBACKEND_LLM_OUTPUT_PRICE").toDouble();
    QString password = parser.value(demoPassword);
    if (parser.isSet(memory)) {
        if (parser.isSet(dataDir) || parser.isSet(show)) {
            err << "velto-localbackend: --memory keeps no folder; give it without --data-dir and --show\n";
            return 2;
        }
        if (settings.anonKey.isEmpty() || settings.jwtSecret.isEmpty()) {
            err << "velto-localbackend: give --anon-key and --jwt-secret (or their environment variables)\n";
            return 2;
        }
        if (password.isEmpty())
            password = AuthStore::randomToken(12);
    } else {
        DataFolder folder(parser.isSet(dataDir) ? parser.value(dataDir) : DataFolder::defaultPath());
        if (!folder.open(settings.anonKey, settings.jwtSecret, password)) {
            err << "velto-localbackend: " << folder.errorString() << "\n";
            return 1;
        }
        settings.dataPath = folder.databasePath();
        settings.anonKey = folder.secrets().anonKey;
        settings.jwtSecret = folder.secrets().jwtSecret;
        password = folder.secrets().demoPassword;
    }

    const auto printSettings = [&](quint16 listening) {
        out << "SUPABASE_URL=http://127.0.0.1:" << listening << "\n";
        out << "SUPABASE_ANON_KEY=" << QString::fromUtf8(settings.anonKey) << "\n";
        if (parser.isSet(demo)) {
            out << "VELTO_DEMO_EMAIL=" << parser.value(demoEmail) << "\n";
            out << "VELTO_DEMO_PASSWORD=" << password << "\n";
        }
        out.flush();
    };
    if (parser.isSet(show)) {
        printSettings(quint16(portNumber));
        return 0;
    }

    LocalBackend backend(settings);
    QObject::connect(&backend.mailbox(), &Mailbox::delivered, [&err](const MailMessage &message) {
        // This is the local mailbox: the person running the backend reads their codes here.
        err << "mail to " << message.to << ": " << message.subject << " — " << message.body << "\n";
        if (!message.attachmentPath.isEmpty())
            err << "  attached: " << message.attachmentPath << "\n";
        err.flush();
    });
    if (!backend.listen(quint16(portNumber))) {
        err << "velto-localbackend: " << backend.errorString() << "\n";
        return 1;
    }
    if (parser.isSet(demo))
        DemoSeeder::seed(backend, parser.value(demoEmail), password);
    if (!settings.llmUrl.isEmpty())
        err << "velto-localbackend: AI stand-ins ask the model server at "
            << settings.llmUrl.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery) << "\n";
    printSettings(backend.port());
    quitCleanlyOnSignals(app);
    return app.exec();
}
