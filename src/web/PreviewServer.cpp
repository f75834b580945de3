// The preview server, made by the network module.
#include "PreviewServer.h"

#include "NetworkAccess.h"

// Wraps a server made through the network module's function table: the constructor creates it,
// start() makes it listen, and addressOf() builds URLs from its port. Without a create function
// m_server stays null, so start() and isListening() return false and port() returns 0.
PreviewServer::PreviewServer(const QString &folder, QObject *parent) : PreviewServer(folder, Limits{}, parent) {}

PreviewServer::PreviewServer(const QString &folder, const Limits &limits, QObject *parent)
    : QObject(parent), m_folder(folder) {
    if (const NetModule::CreateServerFn create = NetModule::functions().createServer)
        m_server.reset(create(folder, {limits.headMs, limits.idleMs, limits.connections}));
}

PreviewServer::~PreviewServer() = default;

bool PreviewServer::start() { return m_server && m_server->start(); }

bool PreviewServer::isListening() const { return m_server && m_server->isListening(); }

quint16 PreviewServer::port() const { return m_server ? m_server->port() : 0; }

QUrl PreviewServer::addressOf(const QString &fileName) const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    // setPath() takes the name undecoded: "100%.html" becomes "/100%25.html" in the request.
    url.setPath(QLatin1Char('/') + fileName);
    return url;
}
