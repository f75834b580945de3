// The link checker's network seam: a probe asks whether a web address
// answers. The program's probe works through the network module; tests give
// it their own trusted certificate and a shorter time limit.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <memory>

namespace NetModule {
class Probe;
}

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
// The requests are made by the network module, loaded with the first probe;
// without the module every address is bad with the reason why.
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
    void setTimeout(int ms);
    // Trusts the certificates of `pem` (PEM text) besides the system's
    // authorities (a test server's own certificate); checks stay on.
    void trustCertificates(const QByteArray &pem);

private:
    std::unique_ptr<NetModule::Probe> m_probe; // none without the module
    int m_generation = 0;                      // answers of dropped requests are not told
};
