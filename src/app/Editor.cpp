// The editor control: text model, caret, selection, undo, bookmarks, settings
// and the keys the document window handles itself.
#include "Editor.h"

#include "convert/core/Utf8Check.h"

#include "ColorMapping.h"
#include "storage/core/FileWriter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <Qsci/qscilexer.h>
#include <Qsci/qscilexercustom.h>
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Loads of at least this many bytes trim the allocator's heap afterwards.
constexpr qsizetype kLargeLoad = 1 << 20;

// Once a large text is in: the allocator's heaps give back the pages of what
// the load freed in them (3 MiB at 50 MB, 5 MiB with a dictionary made
// before), which would otherwise stay resident beside the text.
void trimHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Lines of a string split at CR LF, CR or LF, joined again by "\n". One
// pass into a new string: QString::replace moves the tail at every break,
// which grows with the square of a large text.
QString normaliseBreaks(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            *to++ = QLatin1Char('\n');
            if (i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        } else {
            *to++ = c;
        }
    }
    out.truncate(to - out.constData());
    return out;
}

// The text with CR LF for every "\n", in one pass (see normaliseBreaks).
QString withCrLf(QString text) {
    const qsizetype breaks = text.count(QLatin1Char('\n'));
    if (breaks == 0) return text;
    QString out(text.size() + breaks, Qt::Uninitialized);
    QChar *to = out.data();
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('\n')) *to++ = QLatin1Char('\r');
        *to++ = c;
    }
    return out;
}

// QScintilla's accessible of an editor counts the characters from the start of
// the text to the caret at every caret move and paint, whether or not any
// assistive technology listens: Ctrl+End in a 200 MB text took seconds. While
// none is active the editor gets Qt's plain widget accessible instead; with
// one active, QScintilla's text interface is made as before.
QAccessibleInterface *plainEditorAccessible(const QString &, QObject *object) {
    if (QAccessible::isActive()) return nullptr;
    auto *editor = qobject_cast<Editor *>(object);
    return editor ? new QAccessibleWidget(editor, QAccessible::EditableText) : nullptr;
}

constexpr int kBookmarkMargin = 1;
constexpr int kLineNumberMargin = 0;
constexpr int kFoldMargin = 2;
// Invisible markers of a line's own break: this number plus the LineBreak.
constexpr int kBreakMarker = 20;
constexpr unsigned long kBreakMarkerMask = 7UL << kBreakMarker;

} // namespace

Editor::Editor(QWidget *parent) : QsciScintilla(parent) {
    // After QScintilla's own factory, which the base installed: the last
    // installed is asked first.
    static const bool accessibleInstalled = (QAccessible::installFactory(plainEditorAccessible), true);
    Q_UNUSED(accessibleInstalled);
    m_bookmarkHandle.fill(-1);
    setUtf8(true);
    SendScintilla(SCI_SETEOLMODE, SC_EOL_LF);
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    setTabWidth(8);
    setAutoIndent(true);
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, SCVS_USERACCESSIBLE);
    setBackspaceUnindents(true);
    setCaretLineVisible(true);
    // No annotations are used. Shown, the component lays every changed line
    // out again for their height whenever the text wraps: an undo that
    // brought back a wrapped 10 MB line took 13 s, 2.4 s without.
    SendScintilla(SCI_ANNOTATIONSETVISIBLE, ANNOTATION_HIDDEN);
    m_caretPeriod = int(SendScintilla(SCI_GETCARETPERIOD));
    m_widthCache = static_cast<unsigned long>(SendScintilla(SCI_GETPOSITIONCACHE));
    setMarginType(kBookmarkMargin, SymbolMargin);
    setMarginWidth(kBookmarkMargin, 16);
    setMarginSensitivity(kBookmarkMargin, false);
    setMarginType(kLineNumberMargin, NumberMargin);
    setMarginMarkerMask(kBookmarkMargin, 0x3FF);
    for (int form = 0; form < 3; ++form)
        SendScintilla(SCI_MARKERDEFINE, static_cast<unsigned long>(kBreakMarker + form),
                      static_cast<long>(SC_MARK_EMPTY));
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
                keepBreakOfJoinedLines(position, type, length);
            });
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char *, int, int, int, int, int, int token, int) {
                if ((type & SC_MOD_CONTAINER) && (type & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO)))
                    restoreLineMarkers(token);
            });
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int length, int linesAdded, int, int, int, int, int) {
                followSlowLines(position, type, length, linesAdded);
            });
    // The component's own caret report counts the columns from the line's
    // start one character and one message at a time: a long wait at the end
    // of a very long line. This one tells the same listeners the line and
    // the UTF-16 index in it. (No brace matching is switched on, the only
    // other work of the component's handler.)
    disconnect(this, SIGNAL(SCN_UPDATEUI(int)), this, SLOT(handleUpdateUI(int)));
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { reportCaretMove(); });
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this] { showScrollHint(); });
    connect(this, &QsciScintilla::linesChanged, this, &Editor::fitLineNumberMargin);
    connect(this, &QsciScintilla::textChanged, this, [this] {
        if (m_undoLocks > 0) m_changedWhileLocked = true;
    });
    applySettings(m_settings);
}

// ---- text -------------------------------------------------------------

Editor::WrapPause::WrapPause(Editor &editor, qsizetype textSize)
    : m_editor(editor), m_mode(int(editor.SendScintilla(SCI_GETWRAPMODE))) {
    // Wrapping follows every change line by line: for a large change it is
    // switched off and back on, and the lines are wrapped afterwards.
    if (textSize < kLargeText || m_mode == SC_WRAP_NONE)
        m_mode = -1;
    else
        m_editor.SendScintilla(SCI_SETWRAPMODE, static_cast<unsigned long>(SC_WRAP_NONE));
}

Editor::WrapPause::~WrapPause() {
    // A slow line made by the change may have switched wrap off meanwhile.
    if (m_mode >= 0 && m_editor.m_settings.wordWrap)
        m_editor.SendScintilla(SCI_SETWRAPMODE, static_cast<unsigned long>(m_mode));
}

// A whole new text: no undo steps, no change notifications per insert
// (QScintilla would copy the whole text for each), and the character index
// built once afterwards instead of line by line.
// A large text that no highlighter styles goes into a document without
// style bytes; a text that needs them into one with them.
class Editor::BulkLoad {
public:
    BulkLoad(Editor &editor, qsizetype textSize, bool highlighted)
        : m_editor(editor), m_pause(editor, textSize), m_collecting(editor.SendScintilla(SCI_GETUNDOCOLLECTION)),
          m_eventMask(editor.SendScintilla(SCI_GETMODEVENTMASK)) {
        const bool styleless = textSize >= kStylelessSize && !highlighted;
        if (styleless == editor.hasStyleBytes()) editor.useNewDocument(styleless, 0);
        m_editor.SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
        m_editor.SendScintilla(SCI_SETMODEVENTMASK, 0UL);
        m_editor.SendScintilla(SCI_RELEASELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
        m_editor.SendScintilla(SCI_CLEARALL);
        m_editor.SendScintilla(SCI_CHOOSECARETX); // the column kept by Up and Down: the start
        m_editor.clearOwnLineBreaks();
    }
    ~BulkLoad() {
        m_editor.SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
        m_editor.SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(m_eventMask));
        m_editor.SendScintilla(SCI_SETUNDOCOLLECTION, m_collecting ? 1UL : 0UL);
        emit m_editor.textChanged();
    }
    BulkLoad(const BulkLoad &) = delete;
    BulkLoad &operator=(const BulkLoad &) = delete;

    void append(QByteArrayView utf8) {
        m_editor.SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.data());
    }

private:
    Editor &m_editor;
    const WrapPause m_pause;
    const bool m_collecting;
    const long m_eventMask;
};

// ---- documents with and without style bytes -----------------------------

// What the editor component keeps per document rather than per view: a new
// document takes it over from the old one.
struct Editor::DocumentSettings {
    long codePage, eolMode, tabWidth, indent, useTabs, tabIndents, backspaceUnindents, readOnly, characterIndex,
        undoCollection;
};

Editor::DocumentSettings Editor::documentSettings() const {
    return {SendScintilla(SCI_GETCODEPAGE),
            SendScintilla(SCI_GETEOLMODE),
            SendScintilla(SCI_GETTABWIDTH),
            SendScintilla(SCI_GETINDENT),
            SendScintilla(SCI_GETUSETABS),
            SendScintilla(SCI_GETTABINDENTS),
            SendScintilla(SCI_GETBACKSPACEUNINDENTS),
            SendScintilla(SCI_GETREADONLY),
            SendScintilla(SCI_GETLINECHARACTERINDEX),
            SendScintilla(SCI_GETUNDOCOLLECTION)};
}

void Editor::applyDocumentSettings(const DocumentSettings &s) {
    SendScintilla(SCI_SETCODEPAGE, static_cast<unsigned long>(s.codePage));
    SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(s.eolMode));
    SendScintilla(SCI_SETTABWIDTH, static_cast<unsigned long>(s.tabWidth));
    SendScintilla(SCI_SETINDENT, static_cast<unsigned long>(s.indent));
    SendScintilla(SCI_SETUSETABS, static_cast<unsigned long>(s.useTabs));
    SendScintilla(SCI_SETTABINDENTS, static_cast<unsigned long>(s.tabIndents));
    SendScintilla(SCI_SETBACKSPACEUNINDENTS, static_cast<unsigned long>(s.backspaceUnindents));
    SendScintilla(SCI_SETREADONLY, static_cast<unsigned long>(s.readOnly));
    if (s.characterIndex != SC_LINECHARACTERINDEX_NONE)
        SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, static_cast<unsigned long>(s.characterIndex));
    SendScintilla(SCI_SETUNDOCOLLECTION, static_cast<unsigned long>(s.undoCollection));
}

bool Editor::hasStyleBytes() const { return !(SendScintilla(SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_STYLES_NONE); }

// An empty document of the kind asked for in place of the current one, with
// the markers of lines 0..lastCarriedLine (a bookmark elsewhere is gone, as
// it is when its line is deleted). Undo history and text stay behind.
void Editor::useNewDocument(bool styleless, int lastCarriedLine) {
    const DocumentSettings settings = documentSettings();
    const auto carried = lineMarkers(0, lastCarriedLine);
    for (int n = 0; n < 10; ++n) {
        int line = 0;
        if (!bookmark(n, &line, nullptr) || line - 1 > lastCarriedLine) m_bookmarkHandle[n] = -1;
    }
    // The highlighter's state lives in the document: a text without style
    // bytes has none.
    if (styleless && lexer()) setHighlighter(nullptr);
    const long doc =
        SendScintilla(SCI_CREATEDOCUMENT, 0UL,
                      static_cast<long>(styleless ? SC_DOCUMENTOPTION_STYLES_NONE : SC_DOCUMENTOPTION_DEFAULT));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, doc); // the old document goes
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, doc);
    applyDocumentSettings(settings);
    putLineMarkers(0, lastCarriedLine, carried);
}

void Editor::setLexer(QsciLexer *lex) {
    if (lex && !hasStyleBytes()) moveIntoStyledDocument();
    QsciScintilla::setLexer(lex);
    if (!lex && m_hasSlowLine) stripeSlowLines(slowLines()); // the highlighter's styles are gone
}

namespace {

// One thing an undo step did: put text in, took it out, or passed a markers
// point (Editor::markersUndoPoint).
struct UndoneChange {
    enum Kind { Inserted, Deleted, MarkersPoint } kind;
    long position;
    QByteArray text;
    int token;
};
using UndoneStep = std::vector<UndoneChange>; // in the order undo did them

} // namespace

// The text of a document without style bytes moves into one with them,
// keeping what the user sees and can do: the text, caret, selection and
// scroll position, markers, the modified flag, and the undo and redo
// history. The history is read by redoing every undone step and then undoing
// every step, and is played again on the new document from the oldest step.
void Editor::moveIntoStyledDocument() {
    const auto marked = lineMarkers(0, lineCount() - 1);
    std::array<bool, 10> bookmarked{};
    for (int n = 0; n < 10; ++n) bookmarked[size_t(n)] = bookmark(n, nullptr, nullptr);
    const long mode = SendScintilla(SCI_GETSELECTIONMODE);
    const bool moveExtends = SendScintilla(SCI_GETMOVEEXTENDSSELECTION);
    const bool slowLinesDue = m_slowLinesDue;
    const long anchor = SendScintilla(SCI_GETANCHOR), caret = SendScintilla(SCI_GETCURRENTPOS);
    const long anchorVirtual = SendScintilla(SCI_GETSELECTIONNANCHORVIRTUALSPACE, 0UL);
    const long caretVirtual = SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
    const long firstLine = SendScintilla(SCI_GETFIRSTVISIBLELINE), xOffset = SendScintilla(SCI_GETXOFFSET);
    const bool collecting = SendScintilla(SCI_GETUNDOCOLLECTION);
    const bool wasModified = modified();
    // The text as it is: checked against the text the history plays back.
    const QByteArray text(reinterpret_cast<const char *>(SendScintilla(SCI_GETCHARACTERPOINTER)),
                          SendScintilla(SCI_GETLENGTH));
    // Undo and redo do nothing in a read-only text.
    const bool readOnly = SendScintilla(SCI_GETREADONLY);
    SendScintilla(SCI_SETREADONLY, 0UL);

    // The history, newest step first. State k is the text after k undos from
    // the newest; savedState is the one that was saved (-1: none).
    std::vector<UndoneStep> steps;
    UndoneStep *current = nullptr;
    const QMetaObject::Connection reader =
        connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
                [&current](int position, int type, const char *text, int length, int, int, int, int, int token, int) {
                    if (!current || !(type & SC_PERFORMED_UNDO)) return;
                    if (type & SC_MOD_INSERTTEXT)
                        current->push_back({UndoneChange::Inserted, position, QByteArray(text, length), 0});
                    else if (type & SC_MOD_DELETETEXT)
                        current->push_back({UndoneChange::Deleted, position, QByteArray(text, length), 0});
                    else if (type & SC_MOD_CONTAINER)
                        current->push_back({UndoneChange::MarkersPoint, 0, {}, token});
                });
    int redone = 0;
    for (; SendScintilla(SCI_CANREDO); ++redone) SendScintilla(SCI_REDO);
    int savedState = SendScintilla(SCI_GETMODIFY) ? -1 : 0;
    while (SendScintilla(SCI_CANUNDO)) {
        current = &steps.emplace_back();
        SendScintilla(SCI_UNDO);
        current = nullptr;
        if (savedState < 0 && !SendScintilla(SCI_GETMODIFY)) savedState = int(steps.size());
    }
    disconnect(reader);

    const auto length = SendScintilla(SCI_GETLENGTH);
    QByteArray base(reinterpret_cast<const char *>(SendScintilla(SCI_GETCHARACTERPOINTER)), length);
    const WrapPause pause(*this, length);
    const DocumentSettings settings = documentSettings();
    SendScintilla(SCI_SETDOCPOINTER, 0UL, 0L); // a new document with style bytes; the old one goes
    applyDocumentSettings(settings);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    const long eventMask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0UL);
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(length + 64));
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(length), base.constData());
    base = QByteArray();
    SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask));
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);

    // From the oldest step, each undone change done the other way round.
    const int total = int(steps.size());
    if (savedState == total) SendScintilla(SCI_SETSAVEPOINT);
    for (int i = total - 1; i >= 0; --i) {
        const UndoneStep &step = steps[size_t(i)];
        SendScintilla(SCI_BEGINUNDOACTION);
        for (auto change = step.rbegin(); change != step.rend(); ++change) {
            switch (change->kind) {
            case UndoneChange::Inserted:
                SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(change->position),
                              static_cast<long>(change->text.size()));
                break;
            case UndoneChange::Deleted:
                SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(change->position), change->position);
                SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(change->text.size()),
                              change->text.constData());
                break;
            case UndoneChange::MarkersPoint: markersUndoPoint(change->token); break;
            }
        }
        SendScintilla(SCI_ENDUNDOACTION);
        if (savedState == i) SendScintilla(SCI_SETSAVEPOINT);
    }
    for (int i = 0; i < redone; ++i) SendScintilla(SCI_UNDO);
    if (savedState < 0) m_stickyModified = true; // no saved text left to return to
    if (QByteArrayView(reinterpret_cast<const char *>(SendScintilla(SCI_GETCHARACTERPOINTER)),
                       SendScintilla(SCI_GETLENGTH))
        != QByteArrayView(text)) {
        // Played back, the history did not give the text again: the text
        // stays as it was, without a history.
        SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
        SendScintilla(SCI_CLEARALL);
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.constData());
        SendScintilla(SCI_EMPTYUNDOBUFFER);
        SendScintilla(SCI_SETSAVEPOINT);
        m_stickyModified = wasModified;
    }
    SendScintilla(SCI_SETUNDOCOLLECTION, collecting ? 1UL : 0UL);
    SendScintilla(SCI_SETREADONLY, readOnly ? 1UL : 0UL);

    // The handles of the old document's bookmarks are no more: every set
    // one gets a new handle as its marker is put back.
    for (int n = 0; n < 10; ++n) m_bookmarkHandle[size_t(n)] = bookmarked[size_t(n)] ? 0 : -1;
    putLineMarkers(0, lineCount() - 1, marked);
    restoreSelectionMode(mode, moveExtends);
    SendScintilla(SCI_SETSELECTION, static_cast<unsigned long>(caret), anchor);
    SendScintilla(SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, anchorVirtual);
    SendScintilla(SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, caretVirtual);
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstLine));
    SendScintilla(SCI_SETXOFFSET, static_cast<unsigned long>(xOffset));
    // The text is the one it was: the changes made reading and playing its
    // history do not call for measuring its lines again.
    m_slowLinesDue = slowLinesDue;
}

// A new document starts in stream mode with caret moves that do not extend
// the selection. Setting a mode also switches moves to extending it (the
// mode commands rely on that), and setting the same mode again switches that
// back: so stream without extending takes no call, another mode without it
// two.
void Editor::restoreSelectionMode(long mode, bool moveExtends) {
    const int calls = moveExtends ? 1 : mode == SC_SEL_STREAM ? 0 : 2;
    for (int i = 0; i < calls; ++i) SendScintilla(SCI_SETSELECTIONMODE, static_cast<unsigned long>(mode));
}

void Editor::setRawUtf8(const QByteArray &utf8) {
    BulkLoad load(*this, utf8.size(), lexer() != nullptr);
    load.append(utf8);
}

void Editor::loadFileBytes(QByteArrayView bytes, bool useUnicode, const std::function<void(qsizetype)> &consumed,
                           std::optional<bool> highlighted) {
    loadFileBytes(bytes, decisionFor(bytes, useUnicode), consumed, highlighted);
}

void Editor::loadFileBytes(QByteArrayView bytes, const EncodingDecision &decision,
                           const std::function<void(qsizetype)> &consumed, std::optional<bool> highlighted) {
    // Fills the editor as the decoder produces the text: the gap buffer is
    // sized once up front, so it never regrows (a regrowth copies it all).
    class Sink final : public Utf8Sink {
    public:
        Sink(Editor &editor, BulkLoad &load, const std::function<void(qsizetype)> &consumed)
            : m_editor(editor), m_load(load), m_consumed(consumed) {}
        void reserve(qsizetype size) override {
            if (m_consumed) m_consumed(-1);
            // A little spare: the buffer regrows (copying it all) when an
            // insert would fill it exactly, and reading the whole text through
            // its character pointer needs room for a terminating NUL.
            m_editor.SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(size + 64));
        }
        void append(QByteArrayView utf8, qsizetype used) override {
            m_load.append(utf8);
            if (m_consumed) m_consumed(used);
        }

    private:
        Editor &m_editor;
        BulkLoad &m_load;
        const std::function<void(qsizetype)> &m_consumed;
    };

    const bool wasModified = modified();
    {
        BulkLoad load(*this, bytes.size(), highlighted.value_or(lexer() != nullptr));
        Sink sink(*this, load, consumed);
        const FileText file = decodeFileToUtf8(bytes, decision, sink);
        m_format = FileFormat{file.encoding, file.lineBreak, file.endsWithBreak, file.decision};
        for (const LineBreakAt &own : file.otherBreaks)
            SendScintilla(SCI_MARKERADD, static_cast<unsigned long>(own.line),
                          static_cast<long>(kBreakMarker + int(own.form)));
    }
    if (bytes.size() >= kLargeLoad) trimHeap();
    resetAfterLoad(wasModified);
}

bool Editor::writeText(QIODevice &out, const FileFormat &format, bool *fellBackToUtf8) const {
    const auto len = SendScintilla(SCI_GETLENGTH);
    const auto *ptr = reinterpret_cast<const char *>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return encodeUtf8Text(
        QByteArrayView(ptr, len), format.encoding, format.lineBreak, format.endsWithBreak,
        [&out](QByteArrayView piece) { return out.write(piece.data(), piece.size()) == piece.size(); }, fellBackToUtf8,
        ownLineBreaks());
}

QList<LineBreakAt> Editor::ownLineBreaks() const {
    QList<LineBreakAt> breaks;
    for (long line = SendScintilla(SCI_MARKERNEXT, 0UL, kBreakMarkerMask); line >= 0;
         line = SendScintilla(SCI_MARKERNEXT, static_cast<unsigned long>(line + 1), kBreakMarkerMask)) {
        // Joined lines may carry two markers: the first form wins.
        const unsigned long markers = SendScintilla(SCI_MARKERGET, static_cast<unsigned long>(line)) & kBreakMarkerMask;
        int form = 0;
        while (!(markers & (1UL << (kBreakMarker + form)))) ++form;
        breaks.append({line, LineBreak(form)});
    }
    return breaks;
}

int Editor::ownBreakOf(int line) const {
    const unsigned long markers = SendScintilla(SCI_MARKERGET, static_cast<unsigned long>(line)) & kBreakMarkerMask;
    for (int form = 0; form < 3; ++form)
        if (markers & (1UL << (kBreakMarker + form))) return form;
    return -1;
}

// A deletion across breaks leaves its first line ending with the break of
// its last line. The editor itself keeps the first line's markers and adds
// those of every line removed, which would hand a deleted line's own break
// to the line that follows it.
void Editor::keepBreakOfJoinedLines(int position, int type, int length) {
    if (type & SC_MOD_BEFOREDELETE) {
        const long first = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
        const long last = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position + length));
        m_joinLine = last > first ? int(first) : -1;
        if (m_joinLine >= 0) m_joinedBreak = ownBreakOf(int(last));
    } else if ((type & SC_MOD_DELETETEXT) && m_joinLine >= 0) {
        const auto line = static_cast<unsigned long>(std::exchange(m_joinLine, -1));
        for (int form = 0; form < 3; ++form)
            while (SendScintilla(SCI_MARKERGET, line) & (1UL << (kBreakMarker + form)))
                SendScintilla(SCI_MARKERDELETE, line, static_cast<long>(kBreakMarker + form));
        if (m_joinedBreak >= 0) SendScintilla(SCI_MARKERADD, line, static_cast<long>(kBreakMarker + m_joinedBreak));
    }
}

int Editor::markersUndoPoint(int first, int last, std::vector<std::pair<int, long>> marked) {
    const int token = m_nextUndoToken++;
    m_undoMarkers[token] = LineMarkers{first, last, std::move(marked)};
    markersUndoPoint(token);
    return token;
}

void Editor::markersUndoPoint(int token) {
    SendScintilla(SCI_ADDUNDOACTION, static_cast<unsigned long>(token), 0L); // never merged with a neighbour
}

// Runs when undo or redo passes a markers point: the text of the lines is
// what it was when the markers were recorded (the point before the change
// is undone after the change's text, the one after it redone after it).
void Editor::restoreLineMarkers(int token) {
    const auto it = m_undoMarkers.find(token);
    if (it == m_undoMarkers.end() || it->second.last >= lineCount()) return;
    putLineMarkers(it->second.first, it->second.last, it->second.marked);
}

std::vector<std::pair<int, long>> Editor::lineMarkers(int first, int last) const {
    std::vector<std::pair<int, long>> marked;
    for (long line = SendScintilla(SCI_MARKERNEXT, static_cast<unsigned long>(first), -1L); line >= 0 && line <= last;
         line = SendScintilla(SCI_MARKERNEXT, static_cast<unsigned long>(line + 1), -1L))
        marked.emplace_back(int(line), SendScintilla(SCI_MARKERGET, static_cast<unsigned long>(line)));
    return marked;
}

void Editor::putLineMarkers(int first, int last, const std::vector<std::pair<int, long>> &marked) {
    for (const auto &[line, set] : lineMarkers(first, last))
        SendScintilla(SCI_MARKERDELETE, static_cast<unsigned long>(line), -1L);
    for (const auto &[line, set] : marked) {
        SendScintilla(SCI_MARKERADDSET, static_cast<unsigned long>(line), set & ~0x3FFL);
        for (int n = 0; n < 10; ++n) {
            if (!(set & (1L << n))) continue;
            const int handle =
                int(SendScintilla(SCI_MARKERADD, static_cast<unsigned long>(line), static_cast<long>(n)));
            if (m_bookmarkHandle[n] >= 0) m_bookmarkHandle[n] = handle;
        }
    }
}

bool Editor::hasOwnLineBreaks() const { return SendScintilla(SCI_MARKERNEXT, 0UL, kBreakMarkerMask) >= 0; }

void Editor::clearOwnLineBreaks() {
    for (int form = 0; form < 3; ++form)
        SendScintilla(SCI_MARKERDELETEALL, static_cast<unsigned long>(kBreakMarker + form));
}

void Editor::resetAfterLoad(bool wasModified) {
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    m_undoMarkers.clear();
    SendScintilla(SCI_SETSAVEPOINT);
    m_stickyModified = wasModified;
    // Caret and view to the start without scrolling to the caret: that lays
    // out the caret's line, which for one very long line costs as much as
    // the paint that lays it out again.
    SendScintilla(SCI_SETEMPTYSELECTION, 0UL);
    SendScintilla(SCI_SETFIRSTVISIBLELINE, 0UL);
    SendScintilla(SCI_SETXOFFSET, 0UL);
    fitLineNumberMargin();
    measureSlowLines();
}

void Editor::replaceWholeText(const QString &text) {
    const int nul = text.indexOf(QChar(0));
    QString t = normaliseBreaks(nul >= 0 ? text.left(nul) : text);
    if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
    loadText(std::move(t));
}

void Editor::loadText(QString textWithLf) {
    const bool wasModified = modified();
    const QByteArray utf8 = textWithLf.toUtf8();
    textWithLf = QString(); // a moved-in text is freed before the editor copies its own
    setRawUtf8(utf8);
    resetAfterLoad(wasModified);
}

QString Editor::textWithLf() const {
    const auto len = SendScintilla(SCI_GETLENGTH);
    const auto *ptr = reinterpret_cast<const char *>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return Utf8Check::toString(QByteArrayView(ptr, len));
}

QString Editor::wholeText() const { return withCrLf(textWithLf()); }

bool Editor::isEmptyText() const { return SendScintilla(SCI_GETLENGTH) == 0; }

qint64 Editor::lineStartIndex(int line) const {
    return SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                         static_cast<long>(SC_LINECHARACTERINDEX_UTF16));
}

qint64 Editor::textLength() const {
    const int lines = lineCount();
    return lineStartIndex(lines) + (lines - 1);
}

int Editor::lineCount() const { return int(SendScintilla(SCI_GETLINECOUNT)); }

// A line's bytes are at least its characters: only a long enough text is measured.
std::vector<int> Editor::slowLines() const {
    std::vector<int> slow;
    if (textLength() <= kSlowLineLength) return slow;
    const int lines = lineCount();
    for (qint64 line = 0, start = 0; line < lines; ++line) {
        const qint64 next = lineStartIndex(int(line) + 1);
        if (next - start - (line + 1 < lines ? 1 : 0) > kSlowLineLength) slow.push_back(int(line));
        start = next;
    }
    return slow;
}

void Editor::measureSlowLines() {
    const std::vector<int> slow = slowLines();
    setHasSlowLine(!slow.empty());
    if (m_hasSlowLine && !lexer()) stripeSlowLines(slow);
}

namespace {

// Where a piece of a striped line may start: before an ASCII byte or the
// lead byte of a letter U+0400..U+047F, so never inside a character nor
// between a letter and a mark that goes on it.
bool pieceMayStartAt(unsigned char byte) { return byte < 0x80 || byte == 0xD0 || byte == 0xD1; }

// Whether the text holds a run of more than Editor::kSlowLineLength units
// without a line break. Over UTF-16 that is a slow line; over UTF-8 bytes it
// may be one, since a line's bytes are at least its characters.
template <typename Unit> bool holdsSlowLine(const Unit *text, qsizetype length) {
    qsizetype run = 0;
    for (qsizetype i = 0; i < length; ++i) {
        run = text[i] == Unit('\n') || text[i] == Unit('\r') ? 0 : run + 1;
        if (run > Editor::kSlowLineLength) return true;
    }
    return false;
}

} // namespace

// The component measures a line in pieces that end where the style changes,
// and keeps the widths of pieces under 30 bytes. One style over a whole long
// line gives pieces of about 100 characters, each measured afresh. A slow
// line without a highlighter therefore gets two styles, alternating every
// kStripeLength bytes, that look the same (without a lexer every style is
// the default one). Measuring a piece through Qt's text layout costs some
// microseconds whatever its length, while a piece found among the kept ones
// costs a fraction of one: so the pieces are one or two characters long,
// and code, base64 or a text in Latin or Cyrillic letters has only a few
// thousand different ones. A 10 MB line of code or base64 is laid out in
// under a second, where pieces of 24 bytes, nearly all different, took 6 to
// 8 s. The stripes move with the text, so a change measures again only the
// piece it falls in.
void Editor::stripeSlowLines(const std::vector<int> &slow) {
    if (!hasStyleBytes()) {
        // The move plays the undo history again in the new document: not
        // while a dialog or a nested event loop may be in the middle of a
        // command that changes the text.
        const bool between = !QApplication::activeModalWidget() && QThread::currentThread()->loopLevel() <= 1;
        if (!between || SendScintilla(SCI_GETLENGTH) > kStripedMoveLimit) return;
        moveIntoStyledDocument();
    }
    for (const int line : slow) {
        const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        stripe(start, SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)) - start);
    }
}

void Editor::stripe(long start, long length) {
    // Nothing shown changes: no one is told.
    const long eventMask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask & ~SC_MOD_CHANGESTYLE));
    const auto *text = reinterpret_cast<const unsigned char *>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), length));
    QByteArray styles(length, Qt::Uninitialized);
    char *out = styles.data();
    char style = 0;
    for (long i = 0, pieceStart = 0; i < length; ++i) {
        if (i - pieceStart >= kStripeLength && pieceMayStartAt(text[i])) {
            style = char(1 - style);
            pieceStart = i;
        }
        out[i] = style;
    }
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(start), 0L);
    SendScintilla(SCI_SETSTYLINGEX, static_cast<unsigned long>(length), styles.constData());
    SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask));
}

// Sizing the width cache empties it: only a change of state sets it.
// Wrapping a slow line lays it out again at every change (a keystroke in a
// wrapped 10 MB line took 2.5 s, unwrapped 0.7): a large file opens
// unwrapped, and an edit that makes such a line switches wrap off until the
// line is gone, unless the user switched it meanwhile.
void Editor::setHasSlowLine(bool slow) {
    if (slow == m_hasSlowLine) return;
    m_hasSlowLine = slow;
    SendScintilla(SCI_SETCARETPERIOD, static_cast<unsigned long>(slow ? 0 : m_caretPeriod));
    SendScintilla(SCI_SETPOSITIONCACHE, slow ? kSlowLineWidthCache : m_widthCache);
    if (slow && m_settings.wordWrap) {
        setWordWrap(false);
        m_unwrappedForSlowLine = true;
        emit slowLineUnwrapped();
    } else if (!slow && m_unwrappedForSlowLine) {
        setWordWrap(true);
    }
}

// A slow line comes with a large insert or with lines joined into one, and
// may go with a deletion of a good part of it. The lines are measured once
// the change is done: during it the character index may be down (a large
// replace builds it once afterwards), and asking it then is an error.
void Editor::followSlowLines(int position, int type, int length, int linesAdded) {
    if (!(type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) return;
    // The component may lay the new text out before this change is done:
    // an undo or a redo scrolls to its caret. A long line coming in counts
    // as slow at once (unwrapped, with the large width cache), and its
    // inserted part is striped; the whole text is measured and the line
    // striped afterwards.
    if ((type & SC_MOD_INSERTTEXT) && length > kSlowLineLength && position + length <= SendScintilla(SCI_GETLENGTH)) {
        const auto *text = reinterpret_cast<const char *>(
            SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), long(length)));
        if (holdsSlowLine(text, length)) {
            setHasSlowLine(true);
            if (!lexer() && hasStyleBytes()) stripe(position, length);
        }
    }
    const bool largeDeletion = m_hasSlowLine && (type & SC_MOD_DELETETEXT) && length >= kSlowLineLength / 16;
    // A line's bytes are at least its characters: only a long enough one is measured.
    const auto joinedIntoLongLine = [&] {
        const auto line =
            static_cast<unsigned long>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
        return !m_hasSlowLine && linesAdded < 0 && SendScintilla(SCI_LINELENGTH, line) > kSlowLineLength;
    };
    if ((length > kSlowLineLength || largeDeletion || joinedIntoLongLine()) && !m_slowLinesDue) {
        m_slowLinesDue = true;
        QTimer::singleShot(0, this, [this] {
            measureDueSlowLines();
            if (std::exchange(m_caretDue, false)) SendScintilla(SCI_SCROLLCARET);
        });
    }
}

void Editor::measureDueSlowLines() {
    if (!std::exchange(m_slowLinesDue, false)) return;
    measureSlowLines();
}

// The first paint after the change may come before the timer: the lines are
// measured (and striped) before it, or it would lay a new slow line out
// unstriped, which for 10 MB takes some seconds.
bool Editor::viewportEvent(QEvent *e) {
    if (e->type() == QEvent::Paint) measureDueSlowLines();
    return QsciScintilla::viewportEvent(e);
}

// Scrolling to the caret lays its line out: after a change that may have
// made a slow line, it waits until the line is measured and striped.
void Editor::showCaret() {
    if (m_slowLinesDue)
        m_caretDue = true;
    else
        SendScintilla(SCI_SCROLLCARET);
}

QString Editor::lineAt(int index) const {
    // Read by length: a NUL inside the line is part of it.
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(index));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(index));
    if (start < 0 || end <= start) return QString();
    const auto *ptr = reinterpret_cast<const char *>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    return Utf8Check::toString(QByteArrayView(ptr, end - start));
}

void Editor::setLineAt(int index, const QString &text) {
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(index));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(index));
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    const QByteArray utf8 = normaliseBreaks(text).toUtf8();
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
}

void Editor::addLine(const QString &text) {
    QByteArray utf8 = normaliseBreaks(text).toUtf8();
    if (SendScintilla(SCI_GETLENGTH) > 0 || lineCount() > 1) utf8.prepend('\n');
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
}

FileText Editor::fileText() const {
    return FileText{textWithLf(),           m_format.encoding, m_format.lineBreak,
                    m_format.endsWithBreak, ownLineBreaks(),   m_format.read};
}

void Editor::readLinesFromFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()).toStdString());
    const bool wasModified = modified();
    loadFileBytes(f.readAll(), false);
    // A break at the very end stands for an empty last line here.
    if (m_format.endsWithBreak) {
        m_format.endsWithBreak = false;
        SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
        SendScintilla(SCI_APPENDTEXT, 1UL, "\n");
        SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
        resetAfterLoad(wasModified);
    }
}

bool Editor::writeLinesToFile(const QString &path) const {
    bool fellBack = false;
    writeToFile(path, m_format, &fellBack);
    return !fellBack;
}

void Editor::writeToFile(const QString &path, const FileFormat &format, bool *fellBackToUtf8) const {
    FileWriter f(path);
    if (!f.open(QIODevice::WriteOnly) || !writeText(f, format, fellBackToUtf8) || !f.commit())
        throw FileWriteError(path, f.errorString());
}

// ---- offsets, caret, selection ------------------------------------------

namespace {

// The bytes at the start of s that are ASCII or two-byte sequences, whose
// characters are one UTF-16 unit each; *units gets their count. Everything
// else (longer sequences, stray bytes) is left to the component, which
// counts invalid bytes its own way.
long oneUnitPrefix(const unsigned char *s, long length, long *units) {
    long i = 0, n = 0;
    while (i < length) {
        if (s[i] < 0x80)
            ++i;
        else if (s[i] >= 0xC2 && s[i] <= 0xDF && i + 1 < length && (s[i + 1] & 0xC0) == 0x80)
            i += 2;
        else
            break;
        ++n;
    }
    *units = n;
    return i;
}

} // namespace

// SCI_COUNTCODEUNITS asks the document for one character after another;
// the plain run at the start is counted here over the bytes, which for a
// caret at the end of a 10 MB line is a tenth of the time.
long Editor::codeUnitsBetween(long start, long end) const {
    // Within the text, as the component counts: in the middle of an edit the
    // caret may still stand beyond the end of what is left.
    end = std::min(end, long(SendScintilla(SCI_GETLENGTH)));
    if (end <= start) return 0;
    const auto *text = reinterpret_cast<const unsigned char *>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    long units = 0;
    const long plain = text ? oneUnitPrefix(text, end - start, &units) : 0;
    if (start + plain < end) units += SendScintilla(SCI_COUNTCODEUNITS, static_cast<unsigned long>(start + plain), end);
    return units;
}

void Editor::reportCaretMove() {
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    if (pos == m_reportedCaret) return;
    m_reportedCaret = pos;
    const int line = int(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)));
    emit cursorPositionChanged(
        line, int(codeUnitsBetween(SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)), pos)));
}

qint64 Editor::offsetOfPosition(qint64 pos) const {
    const int line = int(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return lineStartIndex(line) + line + codeUnitsBetween(lineStart, long(pos));
}

qint64 Editor::positionOfOffset(qint64 offset) const {
    // The last line whose start offset (index plus one extra per break) is <= offset.
    int lo = 0, hi = lineCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (lineStartIndex(mid) + mid <= offset)
            lo = mid;
        else
            hi = mid - 1;
    }
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(lo));
    const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lo));
    const qint64 inLine = std::max<qint64>(0, offset - (lineStartIndex(lo) + lo));
    const long pos =
        SendScintilla(SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(lineStart), static_cast<long>(inLine));
    return (pos <= 0 && inLine > 0) || pos > lineEnd ? lineEnd : pos;
}

int Editor::caretLine() const {
    return int(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS)))) + 1;
}

int Editor::caretColumn() const {
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(caretLine() - 1));
    const long units = codeUnitsBetween(lineStart, pos);
    const long virt = SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE,
                                    static_cast<unsigned long>(SendScintilla(SCI_GETMAINSELECTION)));
    return int(units + virt) + 1;
}

void Editor::setCaret(int line, int column) {
    line = std::clamp(line, 1, lineCount());
    column = std::max(column, 1);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
    const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line - 1));
    const long lineUnits = codeUnitsBetween(lineStart, lineEnd);
    long pos = lineEnd, virt = 0;
    if (column - 1 <= lineUnits)
        pos = SendScintilla(SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(lineStart),
                            static_cast<long>(column - 1));
    else
        virt = column - 1 - lineUnits;
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(pos));
    if (virt > 0) {
        SendScintilla(SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, virt);
        SendScintilla(SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, virt);
    }
    SendScintilla(SCI_SCROLLCARET);
}

void Editor::setCaretLine(int line) { setCaret(line, caretColumn()); }
void Editor::setCaretColumn(int column) { setCaret(caretLine(), column); }

QString Editor::selectedTextCrLf() const {
    // Read by length, range by range: a NUL inside the selection is part of
    // it. A column selection gives its rows top to bottom, each followed by
    // a break, as the editor's own copy does.
    const auto ranges = static_cast<unsigned long>(SendScintilla(SCI_GETSELECTIONS));
    const bool rectangle = SendScintilla(SCI_GETSELECTIONMODE) == SC_SEL_RECTANGLE;
    std::vector<std::pair<long, long>> spans;
    for (unsigned long i = 0; i < ranges; ++i)
        spans.emplace_back(SendScintilla(SCI_GETSELECTIONNSTART, i), SendScintilla(SCI_GETSELECTIONNEND, i));
    if (SendScintilla(SCI_SELECTIONISRECTANGLE)) std::sort(spans.begin(), spans.end());
    if (SendScintilla(SCI_GETSELECTIONEMPTY)) return QString();
    if (spans.size() == 1 && !rectangle) { // read in place: a large selection is not copied twice
        const auto [start, end] = spans.front();
        const auto *text = reinterpret_cast<const char *>(
            SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
        return withCrLf(Utf8Check::toString(QByteArrayView(text, end - start)));
    }
    QByteArray utf8;
    for (const auto &[start, end] : spans) {
        if (end > start)
            utf8.append(reinterpret_cast<const char *>(
                            SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start)),
                        end - start);
        if (rectangle) utf8.append('\n');
    }
    return withCrLf(Utf8Check::toString(utf8));
}

void Editor::replaceSelection(const QString &text) {
    const QByteArray utf8 = normaliseBreaks(text).toUtf8();
    const WrapPause pause(*this, utf8.size());
    SendScintilla(SCI_BEGINUNDOACTION);
    if (SendScintilla(SCI_GETSELECTIONEMPTY) == 0) SendScintilla(SCI_REPLACESEL, 0UL, "");
    // By length: a NUL in the text is inserted too.
    SendScintilla(SCI_ADDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
    SendScintilla(SCI_ENDUNDOACTION);
    showCaret();
}

bool Editor::replaceSelectionUtf8(const std::function<QByteArray(QByteArrayView)> &convert) {
    if (SendScintilla(SCI_GETSELECTIONS) != 1 || SendScintilla(SCI_SELECTIONISRECTANGLE)
        || SendScintilla(SCI_GETSELECTIONMODE) == SC_SEL_RECTANGLE || SendScintilla(SCI_GETSELECTIONEMPTY)
        || isReadOnly())
        return false;
    const long start = SendScintilla(SCI_GETSELECTIONSTART), end = SendScintilla(SCI_GETSELECTIONEND);
    const auto *text = reinterpret_cast<const char *>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    const QByteArrayView old(text, end - start);
    const QByteArray result = convert(old);
    // Only the differing middle is replaced: a case change of a large text
    // leaves most of it, and its undo step holds the rest.
    qsizetype head = 0;
    const qsizetype common = std::min(old.size(), result.size());
    while (head < common && old[head] == result[head]) ++head;
    qsizetype tail = 0;
    while (tail < common - head && old[old.size() - 1 - tail] == result[result.size() - 1 - tail]) ++tail;
    // Both ends on character boundaries: no edit splits a UTF-8 sequence.
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    while (head > 0 && head < old.size() && continuation(old[head])) --head;
    while (tail > 0 && continuation(old[old.size() - tail])) --tail;
    if (head < old.size() || head < result.size()) {
        const qsizetype inserted = result.size() - head - tail;
        const WrapPause pause(*this, std::max(inserted, old.size() - head - tail));
        SendScintilla(SCI_BEGINUNDOACTION);
        SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start + head), static_cast<long>(end - tail));
        holdingChanges([&] {
            SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(inserted), result.constData() + head);
        });
        SendScintilla(SCI_ENDUNDOACTION);
    }
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(start + result.size()));
    return true;
}

qint64 Editor::selectionStartOffset() const { return offsetOfPosition(SendScintilla(SCI_GETSELECTIONSTART)); }
qint64 Editor::selectionEndOffset() const { return offsetOfPosition(SendScintilla(SCI_GETSELECTIONEND)); }

bool Editor::hasSelection() const { return !SendScintilla(SCI_GETSELECTIONEMPTY); }

qint64 Editor::selectionLength() const {
    if (!hasSelection()) return 0;
    if (selMode() == SelMode::Column) return selectedTextCrLf().size();
    return selectionEndOffset() - selectionStartOffset();
}

void Editor::setSelectionOffsets(qint64 start, qint64 end) {
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(positionOfOffset(start)),
                  static_cast<long>(positionOfOffset(end)));
}

void Editor::clearSelection() {
    if (!SendScintilla(SCI_GETSELECTIONEMPTY)) SendScintilla(SCI_CLEAR);
}

// One undoable deletion of the whole text: the history stays and the
// document counts as modified, so neither a stray key nor closing the window
// loses the text without a way back.
void Editor::clearAll() {
    if (isReadOnly()) return;
    for (int n = 0; n < 10; ++n) clearBookmark(n);
    SendScintilla(SCI_CLEARALL);
}

void Editor::setSelMode(SelMode mode) {
    const unsigned long m = mode == SelMode::Line     ? SC_SEL_LINES
                            : mode == SelMode::Column ? SC_SEL_RECTANGLE
                                                      : SC_SEL_STREAM;
    SendScintilla(SCI_SETSELECTIONMODE, m);
}

Editor::SelMode Editor::selMode() const {
    switch (SendScintilla(SCI_GETSELECTIONMODE)) {
    case SC_SEL_LINES: return SelMode::Line;
    case SC_SEL_RECTANGLE:
    case SC_SEL_THIN: return SelMode::Column;
    default: return SelMode::Normal;
    }
}

int Editor::lineHeight() const { return textHeight(0); }

QString Editor::wordAt(int line, int column) const { return wordAtLineIndex(line - 1, column - 1); }

// ---- undo and modified flag ----------------------------------------------

bool Editor::canPaste() const {
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return !isReadOnly() && data && data->hasText();
}

bool Editor::canUndoEdit() const { return !isReadOnly() && isUndoAvailable(); }
bool Editor::canRedoEdit() const { return !isReadOnly() && isRedoAvailable(); }
void Editor::clearUndo() {
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    m_undoMarkers.clear();
}

void Editor::lockUndo() {
    if (m_undoLocks++ == 0) {
        m_changedWhileLocked = false;
        SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    }
}

void Editor::unlockUndo() {
    if (m_undoLocks == 0 || --m_undoLocks > 0) return;
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    // Steps recorded before the lock no longer match the text: undoing them
    // would corrupt it, so the history goes.
    if (m_changedWhileLocked) {
        const bool wasModified = modified();
        SendScintilla(SCI_EMPTYUNDOBUFFER);
        SendScintilla(SCI_SETSAVEPOINT);
        m_stickyModified = wasModified;
    }
}

bool Editor::modified() const { return m_stickyModified || SendScintilla(SCI_GETMODIFY); }

void Editor::setModifiedFlag(bool modified) {
    m_stickyModified = modified;
    if (!modified) SendScintilla(SCI_SETSAVEPOINT);
}

// ---- highlighter and settings -------------------------------------------

void Editor::setHighlighter(QsciLexer *lex) {
    if (lex == lexer()) return;
    // Folded lines are shown first: the next highlighter may not fold.
    if (foldMarginShown()) foldEverything(false);
    setLexer(lex);
    if (!lex) {
        // Without a lexer the text loses the colours of the previous one.
        SendScintilla(SCI_SETLEXER, SCLEX_NULL);
        SendScintilla(SCI_CLEARDOCUMENTSTYLE);
    }
    applyStyles();
    updateFoldMargin();
}

namespace {

// Own highlighters style the text in code and set no fold levels; the
// editor component's lexers fold.
bool highlighterFolds(const QsciLexer *lex) { return lex && !qobject_cast<const QsciLexerCustom *>(lex); }

} // namespace

void Editor::setFoldingOn(bool on) {
    m_foldingOn = on;
    updateFoldMargin();
}

void Editor::updateFoldMargin() {
    const bool shown = m_foldingOn && highlighterFolds(lexer());
    if (shown == foldMarginShown()) return;
    if (!shown) foldEverything(false);
    setFolding(shown ? BoxedTreeFoldStyle : NoFoldStyle, kFoldMargin);
}

void Editor::foldEverything(bool collapse) {
    // The fold levels come from styling: the whole text is styled before it
    // folds. Showing every line needs no levels.
    if (collapse) SendScintilla(SCI_COLOURISE, 0UL, -1L);
    SendScintilla(SCI_FOLDALL, static_cast<unsigned long>(collapse ? SC_FOLDACTION_CONTRACT : SC_FOLDACTION_EXPAND));
}

void Editor::applySettings(const Settings &s) {
    if (s.wordWrap != m_settings.wordWrap) m_unwrappedForSlowLine = false; // the user's own choice
    m_settings = s;
    setReadOnly(s.readOnly);
    setWrapMode(s.wordWrap ? WrapWord : WrapNone);
    SendScintilla(SCI_SETEXTRAASCENT, static_cast<unsigned long>(s.lineSpace / 2));
    SendScintilla(SCI_SETEXTRADESCENT, static_cast<unsigned long>(s.lineSpace - s.lineSpace / 2));
    setCaretLineBackgroundColor(toQColor(s.activeLineColor));
    setSelectionBackgroundColor(toQColor(s.selColor));
    setSelectionForegroundColor(toQColor(s.selTextColor));
    setEdgeMode(s.rightEdge > 0 ? EdgeLine : EdgeNone);
    setEdgeColumn(s.rightEdge);
    setIndentationsUseTabs(!s.tabsToSpaces);
    setWhitespaceVisibility(s.showSpecialChars ? WsVisible : WsInvisible);
    setEolVisibility(s.showSpecialChars);
    applyStyles();
}

Editor::Settings Editor::currentSettings() const {
    Settings s = m_settings;
    s.readOnly = isReadOnly();
    s.wordWrap = wrapMode() != WrapNone;
    return s;
}

void Editor::setWordWrap(bool on) {
    m_unwrappedForSlowLine = false;
    m_settings.wordWrap = on;
    setWrapMode(on ? WrapWord : WrapNone);
}

void Editor::setEditorFont(const FontValue &font) {
    m_settings.font = font;
    applyStyles();
}

void Editor::setGutterFont(const FontValue &font) {
    m_settings.gutterFont = font;
    applyStyles();
}

void Editor::applyStyles() {
    const QFont font = toQFont(m_settings.font);
    const QColor paper = toQColor(m_settings.color);
    const QColor ink = toQColor(m_settings.font.color);
    if (QsciLexer *lex = lexer()) {
        // The lexer is shared: its colours stay, the font and background are
        // this editor's.
        const QByteArray family = font.family().toUtf8();
        const int styles = 1 << lex->styleBitsNeeded();
        for (int style = 0; style < styles; ++style) {
            if (style != STYLE_DEFAULT && (style > STYLE_DEFAULT && style <= STYLE_LASTPREDEFINED)) continue;
            if (style != STYLE_DEFAULT && lex->description(style).isEmpty()) continue; // unused by the lexer
            SendScintilla(SCI_STYLESETFONT, static_cast<unsigned long>(style), family.constData());
            SendScintilla(SCI_STYLESETSIZE, static_cast<unsigned long>(style), static_cast<long>(font.pointSize()));
            if (lex->paper(style) == lex->defaultPaper())
                SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(style), paper);
        }
    } else {
        SendScintilla(SCI_STYLESETFONT, static_cast<unsigned long>(STYLE_DEFAULT), font.family().toUtf8().constData());
        SendScintilla(SCI_STYLESETSIZE, static_cast<unsigned long>(STYLE_DEFAULT), static_cast<long>(font.pointSize()));
        SendScintilla(SCI_STYLESETBOLD, static_cast<unsigned long>(STYLE_DEFAULT), font.bold());
        SendScintilla(SCI_STYLESETITALIC, static_cast<unsigned long>(STYLE_DEFAULT), font.italic());
        SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(STYLE_DEFAULT), paper);
        SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(STYLE_DEFAULT), ink);
        SendScintilla(SCI_STYLECLEARALL);
    }
    setMarginsFont(toQFont(m_settings.gutterFont));
    setMarginsBackgroundColor(toQColor(m_settings.gutterColor));
    setMarginsForegroundColor(toQColor(m_settings.gutterFont.color));
    setFoldMarginColors(toQColor(m_settings.gutterColor), toQColor(m_settings.gutterColor));
    m_lineNumberDigits = 0;
    fitLineNumberMargin();
    setCaretForegroundColor(ink);
}

// The line number margin is as wide as the last line's number and one digit
// more (at least four digits), so a document that grows past 9999 lines, or
// loads with more, shows whole numbers.
void Editor::fitLineNumberMargin() {
    if (!m_settings.lineNumbers) {
        setMarginWidth(kLineNumberMargin, 0);
        m_lineNumberDigits = 0;
        return;
    }
    const int digits = int(QString::number(std::max(lineCount(), 999)).size()) + 1;
    if (digits == m_lineNumberDigits) return;
    m_lineNumberDigits = digits;
    setMarginWidth(kLineNumberMargin, QString(digits, QLatin1Char('9')));
}

// ---- bookmarks ----------------------------------------------------------

// The glyph of bookmark n, drawn when that bookmark is first set.
void Editor::defineBookmarkGlyph(int n) {
    if (m_glyphsDefined & (1 << n)) return;
    m_glyphsDefined |= 1 << n;
    {
        QPixmap glyph(12, 12);
        glyph.fill(Qt::transparent);
        QPainter p(&glyph);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0x1F, 0x4E, 0x9A));
        p.setBrush(QColor(0x5B, 0x8D, 0xD9));
        p.drawRoundedRect(QRectF(0.5, 0.5, 11, 11), 2, 2);
        QFont f = p.font();
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(glyph.rect(), Qt::AlignCenter, QString::number(n));
        p.end();
        markerDefine(glyph, n);
    }
}

void Editor::setBookmark(int n, int line, int column) {
    if (n < 0 || n > 9) return;
    clearBookmark(n);
    defineBookmarkGlyph(n);
    m_bookmarkHandle[n] = markerAdd(line - 1, n);
    m_bookmarkColumn[n] = column;
}

bool Editor::bookmark(int n, int *line, int *column) const {
    if (n < 0 || n > 9 || m_bookmarkHandle[n] < 0) return false;
    const int l = markerLine(m_bookmarkHandle[n]);
    if (l < 0) return false;
    if (line) *line = l + 1;
    if (column) *column = m_bookmarkColumn[n];
    return true;
}

void Editor::clearBookmark(int n) {
    if (n < 0 || n > 9 || m_bookmarkHandle[n] < 0) return;
    markerDeleteHandle(m_bookmarkHandle[n]);
    m_bookmarkHandle[n] = -1;
}

void Editor::gotoBookmark(int n) {
    int line = 0, column = 0;
    if (bookmark(n, &line, &column)) setCaret(line, column);
}

// ---- keys and mouse -------------------------------------------------------

bool Editor::event(QEvent *e) {
    if (e->type() == QEvent::ShortcutOverride && m_isCommandShortcut) {
        auto *ke = static_cast<QKeyEvent *>(e);
        if (m_isCommandShortcut(QKeySequence(ke->keyCombination()))) {
            e->ignore(); // the command's shortcut wins over the editor's binding
            return false;
        }
    }
    return QsciScintilla::event(e);
}

void Editor::quoteSelection() { replaceSelection(QLatin1Char('"') + selectedTextCrLf() + QLatin1Char('"')); }

void Editor::trimLineEnd(int line) {
    const QString l = lineAt(line);
    int keep = l.size();
    while (keep > 0 && (l[keep - 1] == QLatin1Char(' ') || l[keep - 1] == QLatin1Char('\t'))) --keep;
    if (keep == l.size()) return;
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long from =
        SendScintilla(SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(start), static_cast<long>(keep));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    if (caret < end) return; // only blanks behind the caret are trimmed
    SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(from), end - from);
}

// Tab stops under the starts of the words of the nearest non-empty line above.
void Editor::insertSmartTab() {
    const int line = caretLine() - 1, col = caretColumn() - 1;
    for (int above = line - 1; above >= 0; --above) {
        const QString l = lineAt(above);
        if (l.trimmed().isEmpty()) continue;
        int i = col;
        while (i < l.size() && !l[i].isSpace()) ++i;
        while (i < l.size() && l[i].isSpace()) ++i;
        if (i > col && i < l.size()) {
            replaceSelection(QString(i - col, QLatin1Char(' ')));
            return;
        }
        break;
    }
    SendScintilla(SCI_TAB);
}

// QScintilla answers every insertion and deletion it reports by counting the
// characters from the start of the text to the change, for assistive
// technology, whether or not any listens: one key typed at the end of a 200 MB
// text took seconds. While a typing key or a paste is handled and none
// listens, the component reports each change just before it happens, which it
// does not count for, and the editor passes the change on as the usual notice
// once it is done. Undo and other commands are left alone: their marker
// notices must stay in order with the text's.
class Editor::HeldChanges {
public:
    static bool possible(const Editor &editor) {
        return !editor.m_heldChanges && (editor.SendScintilla(SCI_GETMODEVENTMASK) & kTextChanges) == kTextChanges
               && !QAccessible::isActive();
    }
    // Keys that type: text, BackSpace and Delete, without Ctrl, Alt or Meta.
    static bool typing(const QKeyEvent &e) {
        return (!e.text().isEmpty() || e.key() == Qt::Key_Backspace || e.key() == Qt::Key_Delete)
               && !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }

    explicit HeldChanges(Editor &editor) : m_editor(editor), m_mask(editor.SendScintilla(SCI_GETMODEVENTMASK)) {
        m_editor.m_heldChanges = this;
        m_editor.SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>((m_mask & ~kHeld) | kBefore));
        m_reader = connect(&m_editor, &QsciScintillaBase::SCN_MODIFIED, &m_editor,
                           [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
                               if (type & kBefore) hold(position, type, length);
                           });
    }
    ~HeldChanges() {
        release();
        m_editor.m_heldChanges = nullptr;
    }
    HeldChanges(const HeldChanges &) = delete;
    HeldChanges &operator=(const HeldChanges &) = delete;

    // Each held change as the notice the component would have sent after it.
    void pass() {
        release();
        settleLast();
        for (const Change &c : std::exchange(m_changes, {}))
            emit m_editor.SCN_MODIFIED(c.position, c.type, c.text.constData(), int(c.text.size()), c.linesAdded, 0, 0,
                                       0, 0, 0);
    }

private:
    static constexpr long kTextChanges = SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT;
    static constexpr long kBefore = SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE;
    // A change's notice carries these beside its kind: any of them in the mask
    // would let the notice through.
    static constexpr long kHeld = kTextChanges | SC_PERFORMED_USER | SC_PERFORMED_UNDO | SC_PERFORMED_REDO
                                  | SC_MULTISTEPUNDOREDO | SC_LASTSTEPINUNDOREDO | SC_MULTILINEUNDOREDO
                                  | SC_STARTACTION;
    struct Change {
        int position, type;
        QByteArray text;
        long linesBefore; // -1 once the change is done
        int linesAdded = 0;
        int inserted = 0; // the length of an insertion, read once it is done
    };

    // The component's notices as they were.
    void release() {
        QObject::disconnect(m_reader);
        m_editor.SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(m_mask));
    }
    void hold(int position, int type, int length) {
        settleLast();
        const bool insert = type & SC_MOD_BEFOREINSERT;
        const int kind = (type & ~kBefore) | (insert ? SC_MOD_INSERTTEXT : SC_MOD_DELETETEXT);
        // The notice after a change carries its text: a deletion's is there now,
        // an insertion's once it is done.
        m_changes.push_back(
            {position, kind, insert ? QByteArray() : bytesAt(position, length), lineCount(), 0, insert ? length : 0});
    }
    // The last held change is done once the next begins or the key ends.
    void settleLast() {
        if (m_changes.empty() || m_changes.back().linesBefore < 0) return;
        Change &last = m_changes.back();
        last.linesAdded = int(lineCount() - last.linesBefore);
        last.linesBefore = -1;
        if (last.inserted > 0) last.text = bytesAt(last.position, last.inserted);
    }
    QByteArray bytesAt(int position, int length) const {
        const auto *bytes = reinterpret_cast<const char *>(
            m_editor.SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), long(length)));
        return QByteArray(bytes, length);
    }
    long lineCount() const { return m_editor.SendScintilla(SCI_GETLINECOUNT); }

    Editor &m_editor;
    const long m_mask;
    QMetaObject::Connection m_reader;
    std::vector<Change> m_changes;
};

// Runs `edit`, holding its change notices where that is possible.
template <typename Edit> void Editor::holdingChanges(Edit edit) {
    if (!HeldChanges::possible(*this)) {
        edit();
        return;
    }
    HeldChanges changes(*this);
    edit();
    changes.pass();
}

void Editor::keyPressEvent(QKeyEvent *e) {
    if (HeldChanges::typing(*e))
        holdingChanges([&] { handleKey(e); });
    else
        handleKey(e);
}

// The component's own paste scrolls to the caret at once, laying a very
// long line out before it is striped (a 10 MB line took 6 to 10 s). A
// clipboard text holding one goes in as a replacement of the selection,
// which waits with the scroll; a column or a caret in virtual space keeps
// the component's paste, which knows their shapes.
void Editor::paste() {
    const QMimeData *data = QApplication::clipboard()->mimeData();
    const bool plainShape = data && data->hasText() && !data->hasFormat(QStringLiteral("MSDEVColumnSelect"))
                            && !data->hasFormat(QStringLiteral("text/x-qscintilla-rectangular"))
                            && SendScintilla(SCI_GETSELECTIONS) == 1 && !SendScintilla(SCI_SELECTIONISRECTANGLE)
                            && SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL) == 0 && !isReadOnly();
    if (plainShape) {
        const QString text = data->text();
        if (holdsSlowLine(text.constData(), text.size())) {
            replaceSelection(text);
            return;
        }
    }
    holdingChanges([this] { QsciScintilla::paste(); });
}

void Editor::editHoldingChanges(const std::function<void()> &edit) { holdingChanges(edit); }

void Editor::handleKey(QKeyEvent *e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    if (key == Qt::Key_F1) {
        e->ignore();
        return;
    }
    if (key == Qt::Key_F10 && mods == Qt::NoModifier) {
        quoteSelection();
        return;
    }
    if (mods == Qt::ControlModifier && key >= Qt::Key_0 && key <= Qt::Key_9) {
        setCaretColumn(1);
        gotoBookmark(key - Qt::Key_0);
        return;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_J) {
        expandAutoComplete();
        return;
    }
    if (key == Qt::Key_Tab && mods == Qt::NoModifier) {
        if (!m_settings.wantTabs) {
            e->ignore();
            focusNextChild();
            return;
        }
        if (m_settings.smartTabs && !isReadOnly() && SendScintilla(SCI_GETSELECTIONEMPTY)) {
            insertSmartTab();
            return;
        }
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!m_settings.wantReturns) {
            e->ignore();
            return;
        }
        if (m_settings.trimTrailingSpaces && !isReadOnly()) trimLineEnd(caretLine() - 1);
    }
    QsciScintilla::keyPressEvent(e);
}

void Editor::mousePressEvent(QMouseEvent *e) {
    QsciScintilla::mousePressEvent(e);
    emit mousePressedOrReleased();
}

void Editor::mouseReleaseEvent(QMouseEvent *e) {
    QsciScintilla::mouseReleaseEvent(e);
    emit mousePressedOrReleased();
}

void Editor::expandAutoComplete() {
    if (isReadOnly() || !SendScintilla(SCI_GETSELECTIONEMPTY)) return;
    const int line = caretLine(), column = caretColumn();
    const QString text = lineAt(line - 1);
    const int length = AutoCompleteList::tokenLength(text, column - 1);
    const int start = std::min<int>(column - 1, int(text.size())) - length;
    const AutoCompleteList::Entry *entry = m_autoComplete.find(text.mid(start, length));
    if (!entry) return;
    int marker = -1;
    const QString expansion = AutoCompleteList::expansion(*entry, start + 1, &marker);
    const qint64 tokenStart = offsetOfPosition(SendScintilla(SCI_GETCURRENTPOS)) - length;
    setSelectionOffsets(tokenStart, tokenStart + length);
    replaceSelection(expansion);
    if (marker >= 0) setSelectionOffsets(tokenStart + marker, tokenStart + marker);
}

void Editor::showScrollHint() {
    if (!m_settings.showScrollHint) return;
    const int first = firstVisibleLine() + 1;
    const int last = first + int(SendScintilla(SCI_LINESONSCREEN)) - 1;
    QToolTip::showText(QCursor::pos(), tr("Lines %1 - %2").arg(first).arg(std::min(last, lineCount())), this);
}
