// One press of "Check links": every link of a page tested, local files at
// once and web addresses several at a time through a probe, while the event
// loop keeps running. Verdicts are reported in the order of the links.
#pragma once

#include "core/LinkTarget.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <vector>

class LinkProbe;

class LinkCheckRun : public QObject {
    Q_OBJECT
public:
    static constexpr int kParallel = 16; // web requests in flight at once
    static constexpr int kSlice = 200;   // links taken between two turns of the event loop

    // `documentPath`: the page the links were read from (relative links and
    // fragments are resolved against it).
    LinkCheckRun(LinkProbe &probe, const QString &documentPath, QStringList links, QObject *parent = nullptr);
    ~LinkCheckRun() override;

    void start();
    // Stops the run: requests in flight are dropped and `finished(true)` follows.
    void cancel();
    bool running() const { return m_running; }

signals:
    void progress(int done, int total);
    // A bad link, in the order of the links (an address asked for twice is
    // requested once and reported at each place).
    void invalidLink(const QString &link, const QString &reason);
    void finished(bool cancelled);

private:
    void pump();
    void onAnswered(int id, bool good, const QString &reason);
    void settle(int index, const LinkVerdict &verdict);
    void report();

    LinkProbe &m_probe;
    QStringList m_links;
    LocalLinks m_local;
    std::vector<std::optional<LinkVerdict>> m_verdicts;
    QHash<QString, LinkVerdict> m_known;  // address -> verdict
    QHash<QString, QList<int>> m_waiting; // address in flight -> links waiting for it
    QHash<int, QString> m_addressOf;      // request id -> address
    QTimer m_turn;
    int m_next = 0;     // next link to take
    int m_reported = 0; // links reported so far, in order
    int m_done = 0;
    int m_inFlight = 0;
    bool m_running = false;
};
