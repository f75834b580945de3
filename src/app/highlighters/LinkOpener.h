// Makes the URI highlighter's links clickable: Ctrl shows the link under the mouse, a click opens it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QsciScintilla;
class UriLexer;

class LinkOpener : public QObject {
    Q_OBJECT

public:
    using OpenFunction = std::function<void(const QString &url)>;

    // The indicator that underlines the link under the mouse.
    static constexpr int LinkIndicator = 20;
    // A press and release further apart than this are a drag, not a click.
    static constexpr int ClickSlop = 4;

    // open receives the link target (with "mailto:" or "http://" added where needed);
    // by default the desktop's handler opens it.
    LinkOpener(QsciScintilla *editor, UriLexer *lexer, OpenFunction open = {});

    // The URI token at a document position, or an empty string.
    QString linkAt(long position, long *start = nullptr, long *end = nullptr) const;
    // The position under a point of the viewport, or -1 outside the text area.
    long positionAt(const QPoint &viewportPoint) const;

    // Opens the link at the position as a click would, if there is one.
    bool openLinkAt(long position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool active() const;
    void showLinkAt(const QPoint &viewportPoint);
    void clearLink();

    QsciScintilla *m_editor;
    UriLexer *m_lexer;
    OpenFunction m_open;
    long m_shownStart = -1;
    long m_shownEnd = -1;
    QPoint m_pressPoint;
    long m_pressPosition = -1;
    bool m_forwarding = false;
};
