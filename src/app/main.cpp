#include "app/AppEnvironment.h"
#include "app/TerminationSignals.h"
#include "app/TimerCommandLine.h"
#include "app/VeltoApp.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/Settings.h"
#include "platform/singleinstance/SingleInstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_MainWindowPlugin)

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // Everything Velto writes holds the person's data (settings, store, logs, exports).
    PrivateFiles::restrictNewFiles();
    QApplication application(argc, argv);
    VeltoApp::configureApplication();

    const QStringList arguments = application.arguments().mid(1);
    const TimerCommandLine::Parsed timerOptions = TimerCommandLine::parse(arguments);
    if (timerOptions.helpRequested) {
        QTextStream(stdout) << TimerCommandLine::helpText();
        return 0;
    }
    if (!timerOptions.error.isEmpty()) {
        QTextStream(stderr) << "velto: " << timerOptions.error << "\nTry velto --help.\n";
        return 2;
    }

    // A later launch hands its velto URLs and timer requests to the running program and ends here.
    const QStringList urls = SingleInstance::urlArguments(arguments, u"velto"_s);
    auto instance = std::make_unique<SingleInstance>(
        SingleInstance::defaultServerName(u"com.fernlake.Velto"_s), u"velto"_s);
    if (instance->claim(urls, TimerCommandLine::toJson(timerOptions.requests))
        == SingleInstance::Role::HandedOver)
        return 0;

    // Earlier versions left these readable by others.
    for (const QString &folder : {QFileInfo(Settings().fileName()).absolutePath(),
             QFileInfo(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absolutePath(),
             VeltoLogging::logFolder()})
        PrivateFiles::tighten(folder);
    VeltoLogging::installMessageHandler(VeltoLogging::logFolder() + u"/Velto.log"_s);
    VeltoApp app(AppEnvironment::fromProcess());
    QObject::connect(instance.get(), &SingleInstance::urlReceived, &app, &VeltoApp::openUrl);
    QObject::connect(instance.get(), &SingleInstance::activationRequested, &app, &VeltoApp::showMainWindow);
    QObject::connect(
        instance.get(), &SingleInstance::requestsReceived, &app, [&app](const QJsonArray &requests) {
            for (const TimerDeepLinkRouter::Request &request : TimerCommandLine::fromJson(requests))
                app.requestTimer(request);
        });
    TerminationSignals termination;
    QObject::connect(
        &termination, &TerminationSignals::terminationRequested, &application, &QCoreApplication::quit);

    app.start();
    for (const QString &url : urls)
        app.openUrl(url);
    for (const TimerDeepLinkRouter::Request &request : timerOptions.requests)
        app.requestTimer(request);
    const int status = application.exec();
    if (app.restartRequested()) {
        // The next process must find no running instance to hand over to.
        instance.reset();
        // The run command starts the program again itself, its local backend still serving.
        if (qEnvironmentVariable("VELTO_RESTART_BY_CALLER") == "1"_L1)
            return VeltoApp::restartExitStatus;
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
    return status;
}
