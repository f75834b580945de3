// The link checker's network seam: a probe asks whether a web address
// answers. The Qt Network probe is the program's; tests give it their own
// trusted certificate and a shorter time limit.
#pragma once

#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

class QNetworkReply;

class LinkProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Requests `url`; `answered` comes once for `id`, always later (never
    // from inside start). Several requests may be in flight at once.
    virtual void start(int id, const QUrl &url) = 0;
    // Drops every request in flight: no answer comes for any of them.
    virtual void abortAll() = 0;

signals:
    void answered(int id, bool good, const QString &reason);
};

// The web test over HTTP and HTTPS: a GET with the agent "InetURL:/1.0",
// never served from a cache; redirections are followed (at most
// kMaxRedirects) and the final status decides: 200 and 302 are good,
// everything else (no answer within the time limit, a name that does not
// resolve, a refused connection, a certificate that is not trusted, a
// redirection loop) is bad. Only the status line and headers are waited for.
// The system's proxy settings apply, except to loopback addresses.
class QtLinkProbe : public LinkProbe {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 10000;
    static constexpr int kMaxRedirects = 10;

    explicit QtLinkProbe(QObject *parent = nullptr);
    ~QtLinkProbe() override;

    void start(int id, const QUrl &url) override;
    void abortAll() override;

    // The time a request may take in all before it counts as unanswered.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    // Trusts `certificates` besides the system's authorities (a test
    // server's own certificate); certificate checks stay on.
    void trustCertificates(const QList<QSslCertificate> &certificates);

private:
    void onHeaders(QNetworkReply *reply);
    void onFinished(QNetworkReply *reply);
    void finish(QNetworkReply *reply, bool good, const QString &reason);

    QNetworkAccessManager m_net;
    QSslConfiguration m_ssl;
    QHash<QNetworkReply *, int> m_pending; // reply -> request id
    int m_timeoutMs = kTimeoutMs;
};
