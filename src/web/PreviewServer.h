// The preview server: a small HTTP server on the loopback address that hands
// the files of one folder to the external browsers. It listens on a free
// port from start() until it is destroyed, answers GET and HEAD, and closes
// each connection after one answer. Requests are bounded: a head of at most
// PreviewRequest::kMaxHead bytes that must arrive within a few seconds, a
// connection that stops moving is dropped, and only so many are open at once.
// The sockets are the network module's, loaded with the first server;
// without the module the server does not start.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

namespace NetModule {
class Server;
}

class PreviewServer : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int headMs = 10000;   // the whole request head must come within this
        int idleMs = 30000;   // a response that moves nothing for this long ends
        int connections = 32; // open at once; a further one is closed at once
    };

    PreviewServer(const QString &folder, QObject *parent = nullptr);
    PreviewServer(const QString &folder, const Limits &limits, QObject *parent = nullptr);
    ~PreviewServer() override;

    // Listens on 127.0.0.1 on a port the system chooses; false when it
    // cannot. Once started it stays started.
    bool start();
    bool isListening() const;
    quint16 port() const;
    const QString &folder() const { return m_folder; }
    // "http://127.0.0.1:PORT/name": the address of a file of the folder.
    QUrl addressOf(const QString &fileName) const;

private:
    QString m_folder;
    std::unique_ptr<NetModule::Server> m_server; // none without the module
};
