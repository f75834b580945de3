// The scheduling of one link check.
#include "LinkCheckRun.h"

#include "LinkProbe.h"

// The verdict list is sized from the member m_links, not from the moved-out parameter; this relies
// on m_links being declared before m_verdicts.
LinkCheckRun::LinkCheckRun(LinkProbe &probe, const QString &documentPath, QStringList links, QObject *parent)
    : QObject(parent), m_probe(probe), m_links(std::move(links)), m_local(documentPath),
      m_verdicts(std::size_t(m_links.size())) {
    // A single shot with no delay runs pump() on the next turn of the event loop; starting it
    // again while it waits still gives one call.
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &LinkCheckRun::pump);
    connect(&m_probe, &LinkProbe::answered, this, &LinkCheckRun::onAnswered);
}

LinkCheckRun::~LinkCheckRun() {
    if (m_running) m_probe.abortAll();
}

// Nothing is tested before the event loop runs. An empty list finishes there too: pump() takes
// nothing and report() finds 0 of 0 done.
void LinkCheckRun::start() {
    m_running = true;
    emit progress(0, int(m_links.size()));
    m_turn.start();
}

void LinkCheckRun::cancel() {
    if (!m_running) return;
    // Cleared before the requests are dropped, so an answer that still arrives is ignored by
    // onAnswered().
    m_running = false;
    m_turn.stop();
    m_probe.abortAll();
    emit finished(true);
}

// Takes the next links: local ones are decided here, web addresses are
// requested until kParallel are in flight. After kSlice links the event
// loop gets a turn, so a page of many local links keeps the window painting.
void LinkCheckRun::pump() {
    if (!m_running) return;
    for (int slice = 0; m_next < m_links.size() && m_inFlight < kParallel; ++slice) {
        if (slice == kSlice) {
            m_turn.start();
            break;
        }
        const int index = m_next++;
        const auto outcome = m_local.test(m_links.at(index));
        if (const auto *verdict = std::get_if<LinkVerdict>(&outcome)) {
            settle(index, *verdict);
            continue;
        }
        const QUrl url = std::get<QUrl>(outcome);
        const QString address = url.toString(QUrl::FullyEncoded);
        // An address seen before takes no request slot. For links A, B, A the third joins the
        // first while A is in flight, making the waiting list {0, 2}.
        if (const auto known = m_known.constFind(address); known != m_known.cend()) {
            settle(index, *known);
        } else if (auto waiting = m_waiting.find(address); waiting != m_waiting.end()) {
            waiting->append(index);
        } else {
            m_waiting.insert(address, {index});
            m_addressOf.insert(index, address);
            ++m_inFlight;
            m_probe.start(index, url);
        }
    }
    report();
}

void LinkCheckRun::onAnswered(int id, bool good, const QString &reason) {
    if (!m_running) return;
    const auto it = m_addressOf.find(id);
    if (it == m_addressOf.end()) return;
    // Copied, because erasing the entry ends the life of the string it refers to.
    const QString address = *it;
    m_addressOf.erase(it);
    --m_inFlight;
    const LinkVerdict verdict{good, reason};
    m_known.insert(address, verdict);
    for (int index : m_waiting.take(address)) settle(index, verdict);
    report();
    // The answer freed a request slot, so more links can be taken, unless report() has just ended
    // the run.
    if (m_running) m_turn.start();
}

void LinkCheckRun::settle(int index, const LinkVerdict &verdict) {
    m_verdicts[std::size_t(index)] = verdict;
    ++m_done;
}

void LinkCheckRun::report() {
    // Stops at the first link without a verdict. If link 2 proves bad while link 0 is still open,
    // it is held back until 0 and 1 are settled.
    while (m_reported < m_links.size() && m_verdicts[std::size_t(m_reported)]) {
        const LinkVerdict &verdict = *m_verdicts[std::size_t(m_reported)];
        if (!verdict.good) emit invalidLink(m_links.at(m_reported), verdict.reason);
        ++m_reported;
    }
    emit progress(m_done, int(m_links.size()));
    if (m_running && m_done == m_links.size()) {
        m_running = false;
        m_turn.stop();
        emit finished(false);
    }
}
