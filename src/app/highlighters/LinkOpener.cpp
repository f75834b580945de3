// Makes the URI highlighter's links clickable: Ctrl shows the link under the mouse, a click opens it.
#include "LinkOpener.h"

#include "UriLexer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

#include <Qsci/qsciscintilla.h>

namespace {

// Turns runs of link-styled characters into clickable links. The event filter watches both editor
// and viewport: a move or key press with Ctrl goes through showLinkAt, while a Ctrl press and a
// nearby release end in openLinkAt. Both paths find the link through linkAt, which reads the
// styles already in the document, so nothing is found until the lexer has styled the text. The
// shown range and the press position are the state kept between events, with -1 for none.
bool isLinkStyle(int style) { return style == UriLexer::Uri || style == UriLexer::VisitedUri; }

} // namespace

LinkOpener::LinkOpener(QsciScintilla *editor, UriLexer *lexer, OpenFunction open)
    : QObject(editor), m_editor(editor), m_lexer(lexer), m_open(std::move(open)) {
    if (!m_open) m_open = [](const QString &url) { QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode)); };
    // An indicator is drawn over the text and leaves its style bytes alone, so linkAt still
    // recognises an underlined link.
    m_editor->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, LinkIndicator, QsciScintillaBase::INDIC_PLAIN);
    // Mouse events arrive at the viewport and key events at the editor, so both need the filter.
    m_editor->viewport()->installEventFilter(this);
    m_editor->installEventFilter(this);
    // Without tracking, Qt reports moves only while a button is held.
    m_editor->viewport()->setMouseTracking(true);
}

// Style numbers mean links only while this lexer is the editor's current one.
bool LinkOpener::active() const { return m_lexer && m_editor->lexer() == m_lexer; }

QString LinkOpener::linkAt(long position, long *start, long *end) const {
    if (!active() || position < 0) return {};
    const auto styleAt = [this](long pos) {
        return int(m_editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
    };
    const long length = m_editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (position >= length || !isLinkStyle(styleAt(position))) return {};
    // Grows the range both ways over link styles; to is exclusive. A ten-byte link at bytes 4 to
    // 13, asked at 8, gives 4 and 14.
    long from = position;
    long to = position + 1;
    while (from > 0 && isLinkStyle(styleAt(from - 1))) --from;
    while (to < length && isLinkStyle(styleAt(to))) ++to;
    // The closing zero that Scintilla adds falls on the array's own terminator.
    QByteArray bytes(int(to - from), '\0');
    m_editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, bytes.data());
    if (start) *start = from;
    if (end) *end = to;
    return QString::fromUtf8(bytes);
}

long LinkOpener::positionAt(const QPoint &viewportPoint) const {
    int marginWidth = 0;
    for (int margin = 0; margin < m_editor->margins(); ++margin) marginWidth += m_editor->marginWidth(margin);
    if (viewportPoint.x() < marginWidth) return -1;
    return m_editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                   static_cast<unsigned long>(viewportPoint.x()), long(viewportPoint.y()));
}

bool LinkOpener::openLinkAt(long position) {
    const QString link = linkAt(position);
    if (link.isEmpty()) return false;
    // The target is what opens, but the text as it stands in the document is what gets marked.
    m_open(UriLexer::linkTarget(link));
    m_lexer->markVisited(link);
    return true;
}

void LinkOpener::showLinkAt(const QPoint &viewportPoint) {
    long start = -1, end = -1;
    if (linkAt(positionAt(viewportPoint), &start, &end).isEmpty()) {
        clearLink();
        return;
    }
    // Moves within the same link leave the indicator as it is.
    if (start != m_shownStart || end != m_shownEnd) {
        clearLink();
        // Fill and clear act on the current indicator, so it is selected before each.
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, LinkIndicator);
        m_editor->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start),
                                end - start);
        m_shownStart = start;
        m_shownEnd = end;
    }
    m_editor->viewport()->setCursor(Qt::PointingHandCursor);
}

void LinkOpener::clearLink() {
    if (m_shownStart < 0) return;
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, LinkIndicator);
    m_editor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(m_shownStart),
                            m_shownEnd - m_shownStart);
    m_shownStart = m_shownEnd = -1;
    m_editor->viewport()->unsetCursor();
}

bool LinkOpener::eventFilter(QObject *watched, QEvent *event) {
    // The event sent again below passes through this filter a second time and must reach the
    // editor.
    if (m_forwarding) return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == m_editor->viewport() && active() && (mouse->modifiers() & Qt::ControlModifier)) {
            // The editor sets its own cursor on every move: let it handle the move first,
            // then put the link's cursor over it.
            m_forwarding = true;
            QCoreApplication::sendEvent(watched, event);
            m_forwarding = false;
            showLinkAt(mouse->position().toPoint());
            // The editor has already handled this move.
            return true;
        }
        clearLink();
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressPosition = -1;
        if (watched == m_editor->viewport() && mouse->button() == Qt::LeftButton && active()
            && (mouse->modifiers() & Qt::ControlModifier)) {
            m_pressPoint = mouse->position().toPoint();
            m_pressPosition = positionAt(m_pressPoint);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The distance adds both axes: 3 across and 1 down is a click, 3 and 2 a drag. Ctrl counts
        // at the press only.
        if (watched == m_editor->viewport() && m_pressPosition >= 0 && mouse->button() == Qt::LeftButton
            && (mouse->position().toPoint() - m_pressPoint).manhattanLength() <= ClickSlop) {
            const long position = m_pressPosition;
            // Reset first, so that events arriving during the opening find no press.
            m_pressPosition = -1;
            openLinkAt(position);
        }
        m_pressPosition = -1;
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Control) {
            if (event->type() == QEvent::KeyPress && active())
                showLinkAt(m_editor->viewport()->mapFromGlobal(QCursor::pos()));
            else
                clearLink();
        }
        break;
    }
    case QEvent::Leave:
        if (watched == m_editor->viewport()) clearLink();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
