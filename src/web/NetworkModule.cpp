// The network module: a shared object the program loads on first use
// (NetworkAccess.h), holding everything that needs Qt Network: the link
// checker's web test and the preview server.
#include "NetworkAccess.h"

#include "core/PreviewRequest.h"
#include "core/ServedPath.h"
#include "storage/core/FileAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// The system's proxies, but never for this machine's own addresses.
class SystemProxies : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override {
        const QString host = query.peerHostName();
        if (host.compare(QLatin1StringView("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

// Every other code is bad, 204 and 301 included.
bool isGoodStatus(int status) { return status == 200 || status == 302; }

// Stops a reply whose verdict is known. One that already failed (a 404
// whose headers are in) is not aborted again: the network layer reports an
// error once only; deleting it closes its connection.
void drop(QNetworkReply *reply) {
    // Disconnected first, because abort() emits finished at once and would lead back into
    // onFinished().
    reply->disconnect();
    if (reply->isRunning() && reply->error() == QNetworkReply::NoError) reply->abort();
    // Deletion waits for the event loop, since this can run inside one of the reply's own signals.
    reply->deleteLater();
}

// The reasons keep the texts of the program's probe.
QString probeText(const char *text) { return QCoreApplication::translate("QtLinkProbe", text); }

// The web test over HTTP and HTTPS (QtLinkProbe in LinkProbe.h).
class WebProbe : public QObject, public NetModule::Probe {
public:
    WebProbe(NetModule::Answer answer, int timeoutMs)
        : m_answer(std::move(answer)), m_ssl(QSslConfiguration::defaultConfiguration()), m_timeoutMs(timeoutMs) {
        // The access manager takes ownership of the factory.
        m_net.setProxyFactory(new SystemProxies);
        // A redirection from http to https is followed; one from https to http ends the reply with
        // InsecureRedirectError, which onFinished() reports as bad.
        m_net.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    ~WebProbe() override { abortAll(); }

    void start(int id, const QUrl &url) override;
    void abortAll() override;
    // Applies to requests started afterwards; timers already running keep their time.
    void setTimeout(int ms) override { m_timeoutMs = ms; }
    // Adds to the configuration that start() copies into each https request, so this must be
    // called before the requests that need the certificates.
    void trustCertificates(const QByteArray &pem) override {
        m_ssl.addCaCertificates(QSslCertificate::fromData(pem, QSsl::Pem));
    }

private:
    static constexpr int kMaxRedirects = 10;

    void onHeaders(QNetworkReply *reply);
    void onFinished(QNetworkReply *reply);
    void finish(QNetworkReply *reply, bool good, const QString &reason);

    NetModule::Answer m_answer;
    QNetworkAccessManager m_net;
    QSslConfiguration m_ssl;
    // An entry stands for a request not yet answered. finish() and abortAll() remove it, which is
    // what limits each request to one answer.
    QHash<QNetworkReply *, int> m_pending; // reply -> request id
    int m_timeoutMs;
};

// The verdict comes from whichever happens first: the timer, the first body data or the end of the
// reply. All three lead to finish().
void WebProbe::start(int id, const QUrl &url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("InetURL:/1.0"));
    // These two headers speak to caches along the way; the two attributes below rule the access
    // manager's own cache.
    request.setRawHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    request.setRawHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    if (url.scheme() == QLatin1StringView("https")) request.setSslConfiguration(m_ssl);

    QNetworkReply *reply = m_net.get(request);
    // Reading from the network pauses when this much is unread, so a large page does not pile up
    // in memory.
    reply->setReadBufferSize(4096); // the body is not wanted
    // A child of the reply, so it is deleted with it. It is started once and not restarted, so the
    // limit covers redirections too.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this,
            [this, reply] { finish(reply, false, probeText("No answer within %1 s.").arg(m_timeoutMs / 1000.0)); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onHeaders(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    m_pending.insert(reply, id);
    timer->start(m_timeoutMs);
}

// Body data means the final answer's headers are in: a good one is decided
// without downloading the rest.
void WebProbe::onHeaders(QNetworkReply *reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return;
    const int code = status.toInt();
    // A failing status is reported by the network layer once the reply ends;
    // stopping it earlier would report a second error.
    if (isGoodStatus(code)) finish(reply, true, {});
}

void WebProbe::onFinished(QNetworkReply *reply) {
    // Already answered or dropped.
    if (!m_pending.contains(reply)) return;
    const auto error = reply->error();
    // Tested before the status, since the reply may still carry the redirection's own 302, which
    // would count as good.
    if (error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError) {
        finish(reply, false, reply->errorString());
        return;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer came, as with a refused connection, so the network layer's
    // text is the reason.
    if (!status.isValid()) {
        finish(reply, false, reply->errorString());
        return;
    }
    // A good answer without a body arrives here, as it gives no body data to onHeaders(). A 404
    // gives "Status 404."; for a good status finish() discards the text.
    finish(reply, isGoodStatus(status.toInt()), probeText("Status %1.").arg(status.toInt()));
}

// The entry is removed before anything else happens, so a later signal or timeout of the same
// reply finds nothing. The callback comes last, when the bookkeeping is complete, because its
// receiver may start or abort requests.
void WebProbe::finish(QNetworkReply *reply, bool good, const QString &reason) {
    const auto it = m_pending.find(reply);
    if (it == m_pending.end()) return;
    const int id = *it;
    m_pending.erase(it);
    drop(reply);
    m_answer(id, good, good ? QString() : reason);
}

void WebProbe::abortAll() {
    // The keys are copied and the table emptied before any reply is touched, so no answer is given
    // for them.
    const auto replies = m_pending.keys();
    m_pending.clear();
    for (QNetworkReply *reply : replies) drop(reply);
}

constexpr qint64 kChunk = 64 * 1024;

// One connection: reads the head, answers once, then closes.
class PreviewConnection : public QObject {
public:
    PreviewConnection(QTcpSocket *socket, const QString &folder, quint16 port, const NetModule::Limits &limits,
                      QObject *parent)
        : QObject(parent), m_socket(socket), m_folder(folder), m_port(port), m_limits(limits) {
        // The connection owns its socket from here on, so deleting the connection also deletes the
        // socket.
        socket->setParent(this);
        socket->setReadBufferSize(PreviewRequest::kMaxHead); // the head is all it reads
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, &PreviewConnection::drop);
        // readHead() does not restart this timer, so a client sending its head a byte at a time
        // gains nothing. After the answer the same timer measures idle time instead.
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
    NetModule::Limits m_limits;
    QByteArray m_received;
    QTimer m_deadline;
    bool m_answered = false;
    QFile m_file;
    qint64 m_left = 0; // bytes of the file still to send

    // abort() discards unsent data, and its disconnected signal may already ask for deletion;
    // asking twice does no harm. The object lives until the event loop runs, so callers can still
    // return through it.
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
        // At most kMaxHead + 1 bytes are ever held: with kMaxHead - 10 received, up to 11 more are
        // read. The parser gets everything received so far each time, as a head may come in
        // pieces.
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
        // HEAD passes the same checks as GET and is told the file's real length, but m_left stays
        // 0 and no file content follows.
        const bool head = request.method == "HEAD";
        if (request.method != "GET" && !head) return answerError(405, "Method Not Allowed", "Allow: GET, HEAD\r\n");
        // Decided before the path is resolved, so a refused host gets the same 403 whether or not
        // the file exists.
        if (!isLoopbackHost(request.host, m_port)) return answerError(403, "Forbidden");
        const ServedPath::Resolution found = ServedPath::resolve(m_folder, request.target);
        switch (found.outcome) {
        case ServedPath::Outcome::Found: break;
        case ServedPath::Outcome::NotFound: return answerError(404, "Not Found");
        case ServedPath::Outcome::Refused: return answerError(403, "Forbidden");
        case ServedPath::Outcome::BadRequest: return answerError(400, "Bad Request");
        }
        QString reason;
        // On success m_file takes over the descriptor and closes it. Size and content are then
        // read from this opened file, even if another file takes its name meanwhile.
        const int fd = FileAccess::openRegularFile(found.file, &reason);
        if (fd < 0 || !m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return answerError(403, "Forbidden");
        // The type comes from the file name alone; the content is not examined.
        const QString type = QMimeDatabase().mimeTypeForFile(found.file, QMimeDatabase::MatchExtension).name();
        m_left = head ? 0 : m_file.size();
        send(200, "OK", type.toLatin1(), m_file.size(), "Cache-Control: no-cache\r\n");
        sendMore();
    }

    void answerError(int status, const char *text, const QByteArray &extra = {}) {
        // For 404 the body is "404 Not Found" and a line feed, 14 bytes, which is also the
        // announced length.
        const QByteArray body = QByteArray::number(status) + ' ' + text + '\n';
        send(status, text, "text/plain", body.size(), extra);
        m_socket->write(body);
        sendMore();
    }

    // Writes the status line and headers. Each line in `extra` must end with its own CRLF, because
    // the Connection line follows directly.
    void send(int status, const char *text, const QByteArray &type, qint64 length, const QByteArray &extra) {
        // Set before writing, as sendMore() does nothing until an answer has begun, and readHead()
        // from now on discards what arrives.
        m_answered = true;
        m_deadline.start(m_limits.idleMs);
        m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + text + "\r\nContent-Type: " + type
                        + "\r\nContent-Length: " + QByteArray::number(length) + "\r\n" + extra
                        + "Connection: close\r\n\r\n");
    }

    // Keeps at most one chunk waiting in the socket; closes once all is out.
    void sendMore() {
        if (!m_answered) return;
        // Restarted whenever the socket reports progress, so a slow but steady download continues,
        // while a client that takes nothing for idleMs is dropped.
        m_deadline.start(m_limits.idleMs);
        // The test precedes the write, so with 65535 bytes waiting one more chunk can still be
        // added. A file of 150000 bytes goes out as 65536, 65536 and 18928.
        while (m_left > 0 && m_socket->bytesToWrite() < kChunk) {
            const QByteArray chunk = m_file.read(qMin(m_left, kChunk));
            // The full length was already announced, so the connection is aborted rather than
            // closed as if complete.
            if (chunk.isEmpty()) return drop(); // the file shrank or failed
            m_left -= chunk.size();
            m_socket->write(chunk);
        }
        // Right after the headers are written bytes are normally still waiting; the close then
        // comes from a later bytesWritten signal.
        if (m_left == 0 && m_socket->bytesToWrite() == 0) {
            m_deadline.stop();
            // The disconnected signal that follows deletes this object.
            m_socket->disconnectFromHost();
        }
    }
};

// The preview server (PreviewServer.h).
class FolderServer : public QObject, public NetModule::Server {
public:
    FolderServer(const QString &folder, const NetModule::Limits &limits)
        : m_folder(folder), m_limits(limits), m_server(new QTcpServer(this)) {
        connect(m_server, &QTcpServer::newConnection, this, &FolderServer::acceptConnections);
    }

    // Calling it again keeps the running server and its port. Port 0 lets the system choose a free
    // one, which port() then tells; only the IPv4 loopback address is listened on.
    bool start() override { return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, 0); }
    bool isListening() const override { return m_server->isListening(); }
    quint16 port() const override { return m_server->serverPort(); }

private:
    QString m_folder;
    NetModule::Limits m_limits;
    QTcpServer *m_server;
    // Counts living PreviewConnection objects, not requests.
    int m_open = 0;

    void acceptConnections() {
        // One signal may stand for several waiting connections, so all are taken.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            // Beyond the limit a connection is closed without an answer: with a limit of 8, the
            // ninth at the same time is dropped.
            if (m_open >= m_limits.connections) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            ++m_open;
            auto *connection = new PreviewConnection(socket, m_folder, port(), m_limits, this);
            // The count falls when the object is destroyed, however the connection ended.
            connect(connection, &QObject::destroyed, this, [this] { --m_open; });
        }
    }
};

} // namespace

// C linkage keeps the exported name equal to the string resolved in NetworkAccess.cpp. The pointer
// is cast there unchecked, so the signature must stay the same as CreateProbeFn. The caller owns
// the result.
extern "C" Q_DECL_EXPORT NetModule::Probe *velmoraCreateLinkProbe(NetModule::Answer answer, int timeoutMs) {
    return new WebProbe(std::move(answer), timeoutMs);
}

// Must match CreateServerFn in the same way. The server is returned not yet listening: start() has
// to succeed before port() is of use.
extern "C" Q_DECL_EXPORT NetModule::Server *velmoraCreatePreviewServer(const QString &folder,
                                                                       const NetModule::Limits &limits) {
    return new FolderServer(folder, limits);
}
