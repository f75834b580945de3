// A plain HTTP client for the preview tests: one request on a raw socket,
// everything the server sends until it closes. The event loop runs while it
// waits, so a server in the same thread answers.
#pragma once

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

namespace PreviewClient {

inline QByteArray exchange(quint16 port, const QByteArray &request, int timeoutMs = 5000) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs)) return "no connection";
    socket.write(request);
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeoutMs) {
        QTest::qWait(5);
        answer += socket.readAll();
    }
    return answer + socket.readAll();
}

// GET of an address's path with the Host a browser sends for it.
inline QByteArray get(const QUrl &url) {
    const QByteArray host = url.host().toLatin1() + ':' + QByteArray::number(url.port());
    return exchange(quint16(url.port()), "GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)
                                             + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
}

inline QByteArray statusOf(const QByteArray &answer) { return answer.left(answer.indexOf("\r\n")); }
inline QByteArray bodyOf(const QByteArray &answer) { return answer.mid(answer.indexOf("\r\n\r\n") + 4); }

} // namespace PreviewClient
