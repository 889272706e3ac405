#pragma once

// The tests of one folder link into one executable with one main (TestMain.cpp), which runs the
// test class named on its command line. Qt's QTEST_*MAIN macros register the class here instead of
// defining main; each keeps the application kind it asks for, and its initMain() runs before it.

#include <QtCore/qplugin.h>
#include <QtTest/qtest.h>

namespace velto::testing {

using TestRun = int (*)(int argc, char **argv);

/// Registers the test class of the source `file`; it runs under the file's name without extension.
bool registerTest(const char *file, TestRun run);

} // namespace velto::testing

#define VELTO_TEST_CONCAT_TOKENS(a, b) a##b
#define VELTO_TEST_CONCAT(a, b) VELTO_TEST_CONCAT_TOKENS(a, b)

#define VELTO_REGISTER_TEST(TestObject, ...)                                                                 \
    [[maybe_unused]] static const bool VELTO_TEST_CONCAT(veltoTestRegistered, __COUNTER__)                   \
        = ::velto::testing::registerTest(__FILE__, [](int argc, char **argv) -> int {                        \
              QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                             \
              __VA_ARGS__                                                                                    \
              TestObject tc;                                                                                 \
              QTEST_SET_MAIN_SOURCE_PATH                                                                     \
              return QTest::qExec(&tc, argc, argv);                                                          \
          });

#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN
#undef QTEST_APPLESS_MAIN
#define QTEST_MAIN(TestObject) VELTO_REGISTER_TEST(TestObject, QTEST_MAIN_SETUP())
#define QTEST_GUILESS_MAIN(TestObject) VELTO_REGISTER_TEST(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define QTEST_APPLESS_MAIN(TestObject) VELTO_REGISTER_TEST(TestObject)

// Several tests of one batch import the same static QML plugin; Qt's form defines a class per
// plugin, which a batch would define twice.
#undef Q_IMPORT_PLUGIN
#define Q_IMPORT_PLUGIN(PLUGIN)                                                                              \
    extern const QT_PREPEND_NAMESPACE(QStaticPlugin) qt_static_plugin_##PLUGIN();                            \
    [[maybe_unused]] static const bool VELTO_TEST_CONCAT(veltoStaticPluginImported, __COUNTER__)             \
        = (qRegisterStaticPluginFunction(qt_static_plugin_##PLUGIN()), true);
