// The loopback test server.
#include "LinkTestServer.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The lines come from a split at "\n" and still end in "\r", which trimmed() removes. Only the
// first colon separates name from value, so "User-Agent: InetURL:/1.0" gives "InetURL:/1.0". The
// first match wins, and a missing header gives an empty array.
QByteArray headerValue(const QList<QByteArray> &lines, const QByteArray &name) {
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

LinkTestServer::LinkTestServer(QObject *parent) : QTcpServer(parent) {}

// Call this before clients connect: m_tls is read for each new connection, and base() takes its
// scheme from it.
void LinkTestServer::useTls(const QSslCertificate &certificate, const QSslKey &key) {
    m_certificate = certificate;
    m_key = key;
    m_tls = true;
}

// Port 0 lets the system pick a free port, so base() is usable only after this has succeeded.
bool LinkTestServer::listenLoopback() { return listen(QHostAddress::LocalHost, 0); }

QString LinkTestServer::base() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(serverPort());
}

// Wraps the descriptor in a socket of its own instead of queueing a pending connection. Both kinds
// of socket end in the same readyRead handler, as QSslSocket delivers decrypted data there.
void LinkTestServer::incomingConnection(qintptr descriptor) {
    QTcpSocket *socket = nullptr;
    if (m_tls) {
        auto *ssl = new QSslSocket(this);
        if (!ssl->setSocketDescriptor(descriptor)) {
            delete ssl;
            return;
        }
        // The certificate and key must be set before the handshake starts, because the server side
        // presents them in it.
        ssl->setLocalCertificate(m_certificate);
        ssl->setPrivateKey(m_key);
        ssl->startServerEncryption();
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

// A request may arrive in pieces, so the bytes are gathered in the socket's "head" property until
// the blank line ends the headers. After that "served" is set and further data is ignored.
void LinkTestServer::serve(QTcpSocket *socket) {
    if (socket->property("served").toBool()) return;
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) return;
    socket->setProperty("served", true);
    const QList<QByteArray> lines = head.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QByteArray target = requestLine.value(1);
    // The query is cut off before decoding: "/slow?n=3" finds the route "/slow", while an encoded
    // "%3F" stays part of the path.
    const QByteArray path =
        QByteArray::fromPercentEncoding(target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
    // Recorded before the route is looked up, so silent and unknown paths are counted as well.
    requests << Request{requestLine.value(0), path, headerValue(lines, "User-Agent"),
                        headerValue(lines, "Cache-Control")};

    const Route route = m_routes.value(path, Route{.status = 404});
    // The connection stays open without an answer, until the client gives up.
    if (route.silent) return;
    const QByteArray body = "<html><body><p id=\"part\">" + path + "</p></body></html>\n";
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reasonPhrase(route.status) + "\r\n";
    if (!route.location.isEmpty()) answer += "Location: " + route.location + "\r\n";
    answer += "Content-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size())
              + "\r\nConnection: close\r\n\r\n";
    // A HEAD answer keeps the Content-Length of the body it leaves out.
    if (requestLine.value(0) != "HEAD") answer += body;
    // The client may disconnect during the delay, and the socket is then deleted. The guarded
    // pointer turns null and the timer does nothing.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(route.delayMs, this, [guarded, answer] {
        if (!guarded) return;
        guarded->write(answer);
        guarded->disconnectFromHost();
    });
}

// Leaves cert.pem and key.pem in `dir`. The outputs are assigned only once openssl has succeeded
// and both files are open.
bool LinkTestServer::makeCertificate(const QString &dir, QSslCertificate *certificate, QSslKey *key) {
    const QString certPath = QDir(dir).filePath(QStringLiteral("cert.pem"));
    const QString keyPath = QDir(dir).filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    // The key is written without a passphrase (-nodes), so QSslKey can read it below without
    // asking for one.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), keyPath,
                   QStringLiteral("-out"), certPath});
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return false;
    QFile certFile(certPath), keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) return false;
    *certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    *key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    return !certificate->isNull() && !key->isNull();
}
