// The network module (NetworkModule.cpp): a shared object the program loads on first use (the
// link checker's web test and the preview server), so that start-up does
// not load Qt Network and the libraries it needs (Kerberos, proxies, TLS).
// This header is the contract between the two sides; it names no network
// type. The program deletes what the module made through the virtual
// destructors.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

namespace NetModule {

// A web test: see QtLinkProbe (LinkProbe.h) for what it asks and decides.
class Probe {
public:
    virtual ~Probe() = default;
    virtual void start(int id, const QUrl &url) = 0;
    virtual void abortAll() = 0;
    virtual void setTimeout(int ms) = 0;
    // PEM text of certificates trusted besides the system's authorities.
    virtual void trustCertificates(const QByteArray &pem) = 0;
};
// Called once per request, always later than its start.
using Answer = std::function<void(int id, bool good, const QString &reason)>;

struct Limits {
    int headMs, idleMs, connections;
};

// The preview server: see PreviewServer.h.
class Server {
public:
    virtual ~Server() = default;
    virtual bool start() = 0;
    virtual bool isListening() const = 0;
    virtual quint16 port() const = 0;
};

using CreateProbeFn = Probe *(*)(Answer answer, int timeoutMs);
using CreateServerFn = Server *(*)(const QString &folder, const Limits &limits);

struct Functions {
    CreateProbeFn createProbe = nullptr;
    CreateServerFn createServer = nullptr;
    bool loaded() const { return createProbe && createServer; }
};

// The module's functions, loaded on the first call: looked for beside the
// executable, then in the build's program folder (for the test programs).
// None when it is missing.
const Functions &functions();

// Why a network feature is unavailable when the module is missing.
QString missingReason();

} // namespace NetModule
