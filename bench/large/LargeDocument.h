// What the user waits for with a large document open, measured the same way
// for the program and for a bare QScintilla window: open to first paint, to
// idle (no core busy), a keystroke, End and Ctrl+End, Ctrl+S, Upper case of
// the whole text and its undo, and peak resident memory.
#pragma once

#include "common/PaintWatch.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTextStream>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include <ctime>

// One side of the comparison.
class LargeDocumentSubject {
public:
    virtual ~LargeDocumentSubject() = default;
    virtual QsciScintilla &editor() = 0;
    virtual void load(const QString &path) = 0; // returns once the text is in
    virtual void upperCaseAll() = 0;
    virtual void undo() = 0;
    // Writes the modified text back to its file (Ctrl+S): encoded, synced to
    // disk and put in place of the old file.
    virtual void save() = 0;
};

namespace LargeDocument {

inline double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs the event loop until a quarter second passes with less than 10 % of a
// core used; the time until that quiet stretch began.
inline qint64 msUntilIdle(qint64 limitMs = 120000) {
    QElapsedTimer clock;
    clock.start();
    constexpr int kWindowMs = 250;
    while (clock.elapsed() < limitMs) {
        const qint64 start = clock.elapsed();
        const double cpu = cpuMs();
        QEventLoop loop; // sleeps between events, unlike processEvents in a loop
        QTimer::singleShot(kWindowMs, &loop, &QEventLoop::quit);
        loop.exec();
        if (cpuMs() - cpu < kWindowMs * 0.1) return start;
    }
    return limitMs;
}

// Time from sending the key to the next paint of the text.
inline qint64 keyMs(QsciScintilla &editor, PaintWatch &watch, int key, Qt::KeyboardModifiers mods,
                    const QString &text = {}) {
    watch.arm();
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(&editor, &release);
    watch.waitForPaint(120000);
    return clock.elapsed();
}

template <typename Step> qint64 paintedMs(PaintWatch &watch, Step step) {
    watch.arm();
    QElapsedTimer clock;
    clock.start();
    step();
    watch.waitForPaint(120000);
    return clock.elapsed();
}

// "open": paint, idle, memory, keys. "edit": Upper case of all and its undo.
inline int run(LargeDocumentSubject &subject, const QString &mode, const QString &path) {
    QsciScintilla &editor = subject.editor();
    editor.setFocus();
    QCoreApplication::processEvents();
    PaintWatch watch(editor.viewport());
    QTextStream out(stdout);
    QElapsedTimer clock;
    clock.start();
    subject.load(path);
    const bool painted = watch.waitForPaint(120000);
    out << "paint_ms=" << clock.elapsed() << Qt::flush; // each field as it comes: a run cut short still tells
    if (!painted) {
        out << " painted=0\n";
        return 1;
    }
    out << " idle_ms=" << msUntilIdle() << Qt::flush;
    if (mode == QLatin1String("open")) {
        out << " peak_rss_kib=" << peakRssKiB() << " rss_kib=" << currentRssKiB();
        out << " key_ms=" << keyMs(editor, watch, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")) << Qt::flush;
        msUntilIdle();
        out << " end_ms=" << keyMs(editor, watch, Qt::Key_End, Qt::NoModifier) << Qt::flush;
        msUntilIdle();
        out << " ctrl_end_ms=" << keyMs(editor, watch, Qt::Key_End, Qt::ControlModifier);
        msUntilIdle();
        out << " key_at_end_ms=" << keyMs(editor, watch, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")) << Qt::flush;
        msUntilIdle();
        QElapsedTimer saving;
        saving.start();
        subject.save();
        out << " save_ms=" << saving.elapsed();
    } else {
        out << " upper_ms=" << paintedMs(watch, [&] { subject.upperCaseAll(); });
        msUntilIdle();
        out << " undo_ms=" << paintedMs(watch, [&] { subject.undo(); });
    }
    out << " painted=1\n";
    return 0;
}

} // namespace LargeDocument
