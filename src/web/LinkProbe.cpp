// The Qt Network web test of the link checker.
#include "LinkProbe.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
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

bool isGoodStatus(int status) { return status == 200 || status == 302; }

// Stops a reply whose verdict is known. One that already failed (a 404
// whose headers are in) is not aborted again: the network layer reports an
// error once only; deleting it closes its connection.
void drop(QNetworkReply *reply) {
    reply->disconnect();
    if (reply->isRunning() && reply->error() == QNetworkReply::NoError) reply->abort();
    reply->deleteLater();
}

} // namespace

QtLinkProbe::QtLinkProbe(QObject *parent) : LinkProbe(parent), m_ssl(QSslConfiguration::defaultConfiguration()) {
    m_net.setProxyFactory(new SystemProxies);
    m_net.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QtLinkProbe::~QtLinkProbe() { abortAll(); }

void QtLinkProbe::trustCertificates(const QList<QSslCertificate> &certificates) {
    m_ssl.addCaCertificates(certificates);
}

void QtLinkProbe::start(int id, const QUrl &url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("InetURL:/1.0"));
    request.setRawHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    request.setRawHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    if (url.scheme() == QLatin1StringView("https")) request.setSslConfiguration(m_ssl);

    QNetworkReply *reply = m_net.get(request);
    reply->setReadBufferSize(4096); // the body is not wanted
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this,
            [this, reply] { finish(reply, false, tr("No answer within %1 s.").arg(m_timeoutMs / 1000.0)); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onHeaders(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    m_pending.insert(reply, id);
    timer->start(m_timeoutMs);
}

// Body data means the final answer's headers are in: a good one is decided
// without downloading the rest.
void QtLinkProbe::onHeaders(QNetworkReply *reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return;
    const int code = status.toInt();
    // A failing status is reported by the network layer once the reply ends;
    // stopping it earlier would report a second error.
    if (isGoodStatus(code)) finish(reply, true, {});
}

void QtLinkProbe::onFinished(QNetworkReply *reply) {
    if (!m_pending.contains(reply)) return;
    const auto error = reply->error();
    if (error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError) {
        finish(reply, false, reply->errorString());
        return;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        finish(reply, false, reply->errorString());
        return;
    }
    finish(reply, isGoodStatus(status.toInt()), tr("Status %1.").arg(status.toInt()));
}

void QtLinkProbe::finish(QNetworkReply *reply, bool good, const QString &reason) {
    const auto it = m_pending.find(reply);
    if (it == m_pending.end()) return;
    const int id = *it;
    m_pending.erase(it);
    drop(reply);
    emit answered(id, good, good ? QString() : reason);
}

void QtLinkProbe::abortAll() {
    const auto replies = m_pending.keys();
    m_pending.clear();
    for (QNetworkReply *reply : replies) drop(reply);
}
