// Waits until a widget has painted once after being armed, and reads the
// peak resident memory of the process.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }

    void arm() { m_painted = false; }
    // Runs the event loop until the next paint, at most `timeoutMs`.
    bool waitForPaint(int timeoutMs = 60000) {
        QElapsedTimer t;
        t.start();
        while (!m_painted && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return m_painted;
    }

    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) m_painted = true;
        return false;
    }

private:
    bool m_painted = false;
};

inline long peakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The current resident set, from /proc (0 where unavailable).
inline long currentRssKiB() {
    FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}
