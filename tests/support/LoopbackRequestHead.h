#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

/// The head of an HTTP/1.1 request as the loopback test servers read it.
struct LoopbackRequestHead {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // names in lower case

    /// Reads the bytes before the blank line that ends the head.
    static LoopbackRequestHead parse(const QByteArray &head)
    {
        LoopbackRequestHead result;
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        result.method = requestLine.value(0);
        result.path = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                result.headers.insert(
                    lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        return result;
    }

    qsizetype contentLength() const { return headers.value("content-length", "0").toLongLong(); }
};
