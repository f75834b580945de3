// The preview server and its connections.
#include "PreviewServer.h"

#include "core/PreviewRequest.h"
#include "core/ServedPath.h"
#include "storage/core/FileAccess.h"

#include <QFile>
#include <QHostAddress>
#include <QMimeDatabase>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr qint64 kChunk = 64 * 1024;

// One connection: reads the head, answers once, then closes.
class PreviewConnection : public QObject {
public:
    PreviewConnection(QTcpSocket *socket, const QString &folder, quint16 port, const PreviewServer::Limits &limits,
                      QObject *parent)
        : QObject(parent), m_socket(socket), m_folder(folder), m_port(port), m_limits(limits) {
        socket->setParent(this);
        socket->setReadBufferSize(PreviewRequest::kMaxHead); // the head is all it reads
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, &PreviewConnection::drop);
        m_deadline.start(limits.headMs); // the head has this long in all
        connect(socket, &QTcpSocket::readyRead, this, &PreviewConnection::readHead);
        connect(socket, &QTcpSocket::bytesWritten, this, &PreviewConnection::sendMore);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        connect(socket, &QTcpSocket::errorOccurred, this, &PreviewConnection::drop);
    }

private:
    QTcpSocket *m_socket;
    QString m_folder;
    quint16 m_port;
    PreviewServer::Limits m_limits;
    QByteArray m_received;
    QTimer m_deadline;
    bool m_answered = false;
    QFile m_file;
    qint64 m_left = 0; // bytes of the file still to send

    void drop() {
        m_deadline.stop();
        m_socket->abort();
        deleteLater();
    }

    void readHead() {
        if (m_answered) {
            m_socket->readAll(); // a body or a second request is not read
            return;
        }
        m_received += m_socket->read(PreviewRequest::kMaxHead - m_received.size() + 1);
        const PreviewRequest request = PreviewRequest::parse(m_received);
        switch (request.state) {
        case PreviewRequest::State::Incomplete: return;
        case PreviewRequest::State::TooLarge: answerError(431, "Request Header Fields Too Large"); return;
        case PreviewRequest::State::Malformed: answerError(400, "Bad Request"); return;
        case PreviewRequest::State::Complete: answer(request); return;
        }
    }

    void answer(const PreviewRequest &request) {
        const bool head = request.method == "HEAD";
        if (request.method != "GET" && !head) return answerError(405, "Method Not Allowed", "Allow: GET, HEAD\r\n");
        if (!isLoopbackHost(request.host, m_port)) return answerError(403, "Forbidden");
        const ServedPath::Resolution found = ServedPath::resolve(m_folder, request.target);
        switch (found.outcome) {
        case ServedPath::Outcome::Found: break;
        case ServedPath::Outcome::NotFound: return answerError(404, "Not Found");
        case ServedPath::Outcome::Refused: return answerError(403, "Forbidden");
        case ServedPath::Outcome::BadRequest: return answerError(400, "Bad Request");
        }
        QString reason;
        const int fd = FileAccess::openRegularFile(found.file, &reason);
        if (fd < 0 || !m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return answerError(403, "Forbidden");
        const QString type = QMimeDatabase().mimeTypeForFile(found.file, QMimeDatabase::MatchExtension).name();
        m_left = head ? 0 : m_file.size();
        send(200, "OK", type.toLatin1(), m_file.size(), "Cache-Control: no-cache\r\n");
        sendMore();
    }

    void answerError(int status, const char *text, const QByteArray &extra = {}) {
        const QByteArray body = QByteArray::number(status) + ' ' + text + '\n';
        send(status, text, "text/plain", body.size(), extra);
        m_socket->write(body);
        sendMore();
    }

    void send(int status, const char *text, const QByteArray &type, qint64 length, const QByteArray &extra) {
        m_answered = true;
        m_deadline.start(m_limits.idleMs);
        m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + text + "\r\nContent-Type: " + type
                        + "\r\nContent-Length: " + QByteArray::number(length) + "\r\n" + extra
                        + "Connection: close\r\n\r\n");
    }

    // Keeps at most one chunk waiting in the socket; closes once all is out.
    void sendMore() {
        if (!m_answered) return;
        m_deadline.start(m_limits.idleMs);
        while (m_left > 0 && m_socket->bytesToWrite() < kChunk) {
            const QByteArray chunk = m_file.read(qMin(m_left, kChunk));
            if (chunk.isEmpty()) return drop(); // the file shrank or failed
            m_left -= chunk.size();
            m_socket->write(chunk);
        }
        if (m_left == 0 && m_socket->bytesToWrite() == 0) {
            m_deadline.stop();
            m_socket->disconnectFromHost();
        }
    }
};

} // namespace

PreviewServer::PreviewServer(const QString &folder, QObject *parent) : PreviewServer(folder, Limits{}, parent) {}

PreviewServer::PreviewServer(const QString &folder, const Limits &limits, QObject *parent)
    : QObject(parent), m_folder(folder), m_limits(limits), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &PreviewServer::acceptConnections);
}

PreviewServer::~PreviewServer() = default;

bool PreviewServer::start() { return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, 0); }

bool PreviewServer::isListening() const { return m_server->isListening(); }

quint16 PreviewServer::port() const { return m_server->serverPort(); }

QUrl PreviewServer::addressOf(const QString &fileName) const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    url.setPath(QLatin1Char('/') + fileName);
    return url;
}

void PreviewServer::acceptConnections() {
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (m_open >= m_limits.connections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_open;
        auto *connection = new PreviewConnection(socket, m_folder, port(), m_limits, this);
        connect(connection, &QObject::destroyed, this, [this] { --m_open; });
    }
}
