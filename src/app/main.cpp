#include "app/AppEnvironment.h"
#include "app/TerminationSignals.h"
#include "app/VeltoApp.h"
#include "platform/foundation/Logging.h"
#include "platform/singleinstance/SingleInstance.h"

#include <QApplication>
#include <QProcess>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_MainWindowPlugin)

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    VeltoApp::configureApplication();

    // A later launch hands its velto URLs to the running program and ends here.
    const QStringList urls = SingleInstance::urlArguments(application.arguments().mid(1), u"velto"_s);
    auto instance = std::make_unique<SingleInstance>(
        SingleInstance::defaultServerName(u"com.fernlake.Velto"_s), u"velto"_s);
    if (instance->claim(urls) == SingleInstance::Role::HandedOver)
        return 0;

    VeltoLogging::installMessageHandler(VeltoLogging::logFolder() + u"/Velto.log"_s);
    VeltoApp app(AppEnvironment::fromProcess());
    QObject::connect(instance.get(), &SingleInstance::urlReceived, &app, &VeltoApp::openUrl);
    QObject::connect(instance.get(), &SingleInstance::activationRequested, &app, &VeltoApp::showMainWindow);
    TerminationSignals termination;
    QObject::connect(
        &termination, &TerminationSignals::terminationRequested, &application, &QCoreApplication::quit);

    app.start();
    for (const QString &url : urls)
        app.openUrl(url);
    const int status = application.exec();
    if (app.restartRequested()) {
        // The next process must find no running instance to hand over to.
        instance.reset();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
    return status;
}
