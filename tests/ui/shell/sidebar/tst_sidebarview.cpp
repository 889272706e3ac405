// The sidebar as a person sees and uses it, offscreen.
#include "ui/shell/sidebar/SidebarEnvironment.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_SidebarPlugin)

using namespace Qt::StringLiterals;

namespace {

// Items by object name prefix, in visual-tree order (delegates are not QObject children of the root).
void collect(QQuickItem *item, const QString &prefix, QList<QQuickItem *> &found)
{
    if (item->objectName().startsWith(prefix))
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, prefix, found);
}

QList<QQuickItem *> items(QQuickView &view, const QString &prefix)
{
    QList<QQuickItem *> found;
    collect(view.contentItem(), prefix, found);
    return found;
}

} // namespace

class SidebarViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void showsEveryRowWithoutASession()
    {
        SidebarEnvironment environment({});
        QQuickView view;
        view.engine()->addImportPath(u"qrc:/qt/qml"_s);
        view.setInitialProperties({{u"environment"_s, QVariant::fromValue(&environment)}});
        view.setSource(QUrl(u"qrc:/qt/qml/Velto/Sidebar/SidebarView.qml"_s));
        QVERIFY(view.rootObject());
        view.resize(200, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(items(view, u"sectionRow_"_s).size(), 8);
    }
};

QTEST_MAIN(SidebarViewTest)
#include "tst_sidebarview.moc"
