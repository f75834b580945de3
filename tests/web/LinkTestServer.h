// A small HTTP (or HTTPS) server on the loopback address for the link
// checker's tests and benchmark: fixed routes with a status, an optional
// redirection target and delay, or no answer at all. One request per
// connection.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

class LinkTestServer : public QTcpServer {
    Q_OBJECT
public:
    struct Route {
        int status = 200;
        QByteArray location; // Location header of a redirection
        int delayMs = 0;     // wait before answering
        bool silent = false; // read the request, never answer
    };

    explicit LinkTestServer(QObject *parent = nullptr);

    // Serves HTTPS with this certificate and key.
    void useTls(const QSslCertificate &certificate, const QSslKey &key);
    // Listens on 127.0.0.1, on a free port.
    bool listenLoopback();
    // "http://127.0.0.1:PORT" (or https).
    QString base() const;
    // `path`: the decoded path, as UTF-8 ("/a b.html", "/путь"); others get 404.
    void route(const QByteArray &path, const Route &route) { m_routes.insert(path, route); }

    // What the server was asked: one entry per request.
    struct Request {
        QByteArray method, path, userAgent, cacheControl;
    };
    QList<Request> requests;

    // A self-signed certificate for 127.0.0.1 made with openssl in `dir`;
    // false when openssl failed.
    static bool makeCertificate(const QString &dir, QSslCertificate *certificate, QSslKey *key);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void serve(QTcpSocket *socket);

    QHash<QByteArray, Route> m_routes;
    QSslCertificate m_certificate;
    QSslKey m_key;
    bool m_tls = false;
};
