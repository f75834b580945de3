// The program's web test, made by the network module.
#include "LinkProbe.h"

#include "NetworkAccess.h"

#include <QTimer>

// The callback captures this object, which owns the module's probe and turns its answers into the
// signal.
QtLinkProbe::QtLinkProbe(QObject *parent) : LinkProbe(parent) {
    if (const NetModule::CreateProbeFn create = NetModule::functions().createProbe)
        m_probe.reset(
            create([this](int id, bool good, const QString &reason) { emit answered(id, good, reason); }, kTimeoutMs));
}

// Defined here because the header only declares NetModule::Probe, and deleting it needs the full
// type.
QtLinkProbe::~QtLinkProbe() = default;

void QtLinkProbe::start(int id, const QUrl &url) {
    if (m_probe) {
        m_probe->start(id, url);
        return;
    }
    // Told later, as an answer from the network would be.
    QTimer::singleShot(0, this, [this, id, generation = m_generation] {
        // abortAll() raises the generation, so an answer queued at generation 0 stays untold once
        // the count is 1.
        if (generation == m_generation) emit answered(id, false, NetModule::missingReason());
    });
}

void QtLinkProbe::abortAll() {
    ++m_generation;
    if (m_probe) m_probe->abortAll();
}

void QtLinkProbe::setTimeout(int ms) {
    if (m_probe) m_probe->setTimeout(ms);
}

void QtLinkProbe::trustCertificates(const QByteArray &pem) {
    if (m_probe) m_probe->trustCertificates(pem);
}
