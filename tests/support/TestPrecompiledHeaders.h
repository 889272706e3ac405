#pragma once

// Compiled once and reused by every test executable (see velto_add_test): the headers nearly every
// test parses. Only headers that seldom change belong here, since a change rebuilds every test.
// Macros these headers test (QT_GUI_LIB, QT_WIDGETS_LIB, QT_NETWORK_LIB, the test case folders) must
// be the same for every test, or the compiler parses them again for that test.

#include <QSignalSpy>
#include <QTest>
// Turns QTEST_MAIN into a registration with the shared main of the test executables.
#include "TestRegistry.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <QGuiApplication>
#include <QImage>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
