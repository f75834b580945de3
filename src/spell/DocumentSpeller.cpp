// Checking a document's lines: visible and edited ones first, the rest in
// idle slices.
#include "DocumentSpeller.h"

#include "SpellService.h"
#include "app/ErrorGuard.h"
#include "core/SpellWords.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// Milliseconds of one idle slice, and the pause between slices in which the
// event loop handles input and the commands' enabling rules run.
constexpr qint64 kSliceMs = 3;
constexpr int kIdleGapMs = 3;
// While the user types, the idle pass waits: it goes on once the keys have
// rested this long, so that no keystroke waits for a slice.
constexpr int kRestAfterEditMs = 60;
// Bytes an idle slice lets the highlighter style at most before it checks
// the line it styles up to: styling is the costly part of a far line.
constexpr long kStyleStep = 128 * 1024;
// Texts up to this size are checked whole in idle slices (about half a
// second of them); in a larger one only what is shown and what is edited is
// checked, so that a large file leaves no core busy long after it opened.
constexpr long kWholeTextMaxBytes = 4L << 20;

} // namespace

DocumentSpeller::DocumentSpeller(QsciScintilla &editor, SpellService &service)
    : QObject(&editor), m_editor(editor), m_service(service) {
    setObjectName(QStringLiteral("DocumentSpeller"));
    m_editor.SendScintilla(Sci::SCI_INDICSETSTYLE, static_cast<unsigned long>(kIndicator), Sci::INDIC_SQUIGGLEPIXMAP);
    m_editor.SendScintilla(Sci::SCI_INDICSETFORE, static_cast<unsigned long>(kIndicator), QColor(Qt::red));
    m_lexer = m_editor.lexer();
    m_styles = spellStylesOf(m_lexer);
    m_on = m_styles.onByDefault;
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_service.guard().run([this] { work(); }); });
    connect(&m_editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length, int linesAdded, int, int, int, int, int) {
                modified(position, type, length, linesAdded);
            });
    connect(&m_editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) {
        followHighlighter();
        if (m_on && !isFinished()) schedule(true);
    });
    // A load with change notifications off ends with this signal.
    connect(&m_editor, &QsciScintilla::textChanged, this, [this] {
        if (m_checked.size() != size_t(lineCount())) schedule(true);
    });
    m_editor.installEventFilter(this);
    recheckAll();
}

DocumentSpeller *DocumentSpeller::of(const QsciScintilla *editor) {
    return editor ? editor->findChild<DocumentSpeller *>(QStringLiteral("DocumentSpeller"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

long DocumentSpeller::lineCount() const { return m_editor.SendScintilla(Sci::SCI_GETLINECOUNT); }

void DocumentSpeller::setOn(bool on) {
    m_chosen = true;
    if (on == m_on) return;
    m_on = on;
    recheckAll();
}

void DocumentSpeller::recheckAll() {
    clearIndicators();
    resetLines();
    m_waited = false;
    m_editedFirst = m_editedLast = -1;
    m_cursor =
        m_editor.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, m_editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
    if (m_on) schedule(true);
}

void DocumentSpeller::dictionaryArrived() {
    if (m_waited)
        recheckAll();
    else if (m_on)
        schedule(true);
}

bool DocumentSpeller::isFinished() {
    followHighlighter();
    if (!m_on) return true;
    if (m_service.isLoading() || m_checked.size() != size_t(lineCount())) return false;
    if (checksWholeText()) return m_unchecked == 0;
    const auto [first, last] = shownLines();
    for (long line = first; line <= last; ++line)
        if (!m_checked[size_t(line)]) return false;
    return m_editedFirst < 0;
}

bool DocumentSpeller::checksWholeText() const {
    return m_editor.SendScintilla(Sci::SCI_GETLENGTH) <= kWholeTextMaxBytes;
}

std::pair<long, long> DocumentSpeller::shownLines() const {
    const long top = m_editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long first = m_editor.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, top);
    const long last =
        m_editor.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, top + m_editor.SendScintilla(Sci::SCI_LINESONSCREEN));
    return {std::max(first, 0L), std::min(last, long(m_checked.size()) - 1)};
}

void DocumentSpeller::followHighlighter() {
    const QsciLexer *lexer = m_editor.lexer();
    if (lexer == m_lexer) return;
    m_lexer = lexer;
    m_styles = spellStylesOf(lexer);
    if (!m_chosen) m_on = m_styles.onByDefault;
    recheckAll();
}

void DocumentSpeller::clearIndicators() {
    m_editor.SendScintilla(Sci::SCI_SETINDICATORCURRENT, kIndicator);
    m_editor.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, m_editor.SendScintilla(Sci::SCI_GETLENGTH));
}

void DocumentSpeller::markUnchecked(long first, long last) {
    first = std::max(first, 0L);
    last = std::min(last, long(m_checked.size()) - 1);
    if (first > last) return;
    m_unchecked += std::count(m_checked.begin() + first, m_checked.begin() + last + 1, true);
    std::fill(m_checked.begin() + first, m_checked.begin() + last + 1, false);
}

void DocumentSpeller::syncLines() {
    if (m_checked.size() != size_t(lineCount())) resetLines();
}

void DocumentSpeller::resetLines() {
    m_checked.assign(size_t(lineCount()), false);
    m_unchecked = long(m_checked.size());
}

void DocumentSpeller::modified(int position, int type, int length, int linesAdded) {
    const auto lineOf = [this](long pos) {
        return m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    };
    if (type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT)) {
        const long line = lineOf(position), count = lineCount();
        if (long(m_checked.size()) + linesAdded != count) {
            resetLines();
        } else if (linesAdded > 0) {
            m_checked.insert(m_checked.begin() + line + 1, size_t(linesAdded), false);
            m_unchecked += linesAdded;
        } else if (linesAdded < 0) {
            const auto from = m_checked.begin() + line + 1, to = from - linesAdded;
            m_unchecked -= std::count(from, to, false);
            m_checked.erase(from, to);
        }
        if (m_cursor > line) m_cursor = std::max(line, m_cursor + linesAdded);
        const long last = line + std::max(linesAdded, 0);
        markUnchecked(line, last);
        m_lastEdit.start();
        m_editedFirst = m_editedFirst < 0 ? line : std::min(m_editedFirst, line);
        m_editedLast = std::max(m_editedLast, last);
        if (m_on) schedule(true);
    } else if (type & Sci::SC_MOD_CHANGESTYLE) {
        // What a change restyled (a comment opened) may now be checked or not.
        markUnchecked(lineOf(position), lineOf(position + length));
        schedule(false); // a new highlighter restyles: work() follows it
    }
}

void DocumentSpeller::schedule(bool soon) {
    const int interval = soon ? 0 : kIdleGapMs;
    if (!m_timer.isActive() || m_timer.interval() > interval) m_timer.start(interval);
}

void DocumentSpeller::work() {
    followHighlighter();
    syncLines();
    if (!m_on) return;
    QElapsedTimer clock;
    clock.start();
    const auto [firstShown, lastShown] = shownLines();
    checkRange(firstShown, lastShown);
    if (m_editedFirst >= 0) {
        checkRange(m_editedFirst, std::min(m_editedLast, m_editedFirst + 200));
        m_editedFirst = m_editedLast = -1; // the idle pass takes what is left
    }
    if (!m_editor.isVisible() || !checksWholeText()) return; // a hidden document goes on once shown
    // While a dictionary loads, the rest waits for it rather than being
    // checked twice; its arrival starts the pass again.
    if (m_service.isLoading()) return;
    if (m_lastEdit.isValid() && m_lastEdit.elapsed() < kRestAfterEditMs) {
        m_timer.start(int(kRestAfterEditMs - m_lastEdit.elapsed()));
        return;
    }
    while (clock.elapsed() < kSliceMs) {
        const long line = nextUnchecked();
        if (line < 0) return;
        checkLine(line, false);
    }
    schedule(false);
}

void DocumentSpeller::checkRange(long first, long last) {
    last = std::min(last, long(m_checked.size()) - 1);
    for (long line = std::max(first, 0L); line <= last; ++line)
        if (!m_checked[size_t(line)]) checkLine(line, true);
}

long DocumentSpeller::nextUnchecked() {
    if (m_unchecked == 0) return -1;
    const auto begin = m_checked.begin(), end = m_checked.end();
    if (m_cursor < 0 || m_cursor >= long(m_checked.size())) m_cursor = 0;
    auto it = std::find(begin + m_cursor, end, false);
    if (it == end) {
        it = std::find(begin, begin + m_cursor, false);
        if (it == begin + m_cursor) return -1;
    }
    m_cursor = long(it - begin);
    return m_cursor;
}

bool DocumentSpeller::checkLine(long line, bool styleAsNeeded) {
    SpellChecker &checker = m_service.checker();
    const long start = m_editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = m_editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    if (m_lexer) {
        const long styled = m_editor.SendScintilla(Sci::SCI_GETENDSTYLED);
        if (!styleAsNeeded && end - styled > kStyleStep) {
            m_editor.SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(styled), styled + kStyleStep);
            return false;
        }
        if (styled < end) m_editor.SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(styled), end);
    }
    m_editor.SendScintilla(Sci::SCI_SETINDICATORCURRENT, kIndicator);
    m_editor.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(start), end - start);
    if (!m_checked[size_t(line)]) --m_unchecked;
    m_checked[size_t(line)] = true;
    const long length = end - start;
    if (length == 0 || length > kMaxLineBytes) return true;

    // The line's bytes, and each one's style when a highlighter decides.
    QByteArray text(length, Qt::Uninitialized);
    QByteArray styles;
    if (m_styles.everything) {
        m_editor.SendScintilla(Sci::SCI_GETTEXTRANGE, start, end, text.data());
    } else {
        QByteArray styled(2 * length + 2, Qt::Uninitialized);
        m_editor.SendScintilla(Sci::SCI_GETSTYLEDTEXT, start, end, styled.data());
        styles.resize(length);
        char *t = text.data(), *s = styles.data();
        const char *both = styled.constData();
        for (long i = 0; i < length; ++i) {
            t[i] = both[2 * i];
            s[i] = both[2 * i + 1];
        }
    }
    const auto checks = [&](long i) { return m_styles.everything || m_styles.checks((unsigned char)styles.at(i)); };
    for (long from = 0; from < length;) {
        if (!checks(from)) {
            ++from;
            continue;
        }
        long to = from + 1;
        while (to < length && checks(to)) ++to;
        for (const SpellWords::Word &w : SpellWords::split(QByteArrayView(text).sliced(from, to - from))) {
            const SpellChecker::Verdict verdict = checker.check(w.text);
            if (verdict == SpellChecker::Verdict::Waiting) m_waited = true;
            if (verdict == SpellChecker::Verdict::Misspelt)
                m_editor.SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start + from + w.start),
                                       long(w.length));
        }
        from = to;
    }
    return true;
}

std::optional<DocumentSpeller::Misspelling> DocumentSpeller::misspellingAt(long position) {
    if (!m_on || position < 0) return std::nullopt;
    syncLines();
    const long line = m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const auto checkNow = [&] {
        if (line < long(m_checked.size()) && !m_checked[size_t(line)]) checkLine(line, true);
    };
    checkNow();
    if (m_service.isLoading()) {
        // A word there may wait for its dictionary: it is let in now, which
        // checks the documents again, and the line before the rest.
        m_service.finishLoading();
        syncLines();
        checkNow();
    }
    for (const long at : {position, position - 1}) {
        if (at < 0 || !m_editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, static_cast<unsigned long>(kIndicator), at))
            continue;
        Misspelling m;
        m.start = m_editor.SendScintilla(Sci::SCI_INDICATORSTART, static_cast<unsigned long>(kIndicator), at);
        m.end = m_editor.SendScintilla(Sci::SCI_INDICATOREND, static_cast<unsigned long>(kIndicator), at);
        QByteArray bytes(m.end - m.start, Qt::Uninitialized);
        m_editor.SendScintilla(Sci::SCI_GETTEXTRANGE, m.start, m.end, bytes.data());
        m.word = QString::fromUtf8(bytes);
        return m;
    }
    return std::nullopt;
}

bool DocumentSpeller::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &m_editor && event->type() == QEvent::Show && m_on) schedule(true);
    return QObject::eventFilter(watched, event);
}
