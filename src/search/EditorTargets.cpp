// The editor behind the search engines' interfaces.
#include "EditorTargets.h"

#include "app/Editor.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using Search::TextPoint;
using Search::TextRange;

namespace {

unsigned long u(long value) { return static_cast<unsigned long>(value); }

} // namespace

// Runs `edit`, which rewrites the lines first..last in one edit, as one undo
// step. Such an edit drops the markers of those lines (each line's own break,
// bookmarks); when it keeps their count they are put back, and undo and redo
// of the step put them back too. Only marked lines are visited.
static void keepingLineMarkers(Editor &editor, int first, int last, bool sameLineCount,
                               const std::function<void()> &edit) {
    const std::vector<std::pair<int, long>> marked = editor.lineMarkers(first, last);
    const bool keep = !marked.empty() && sameLineCount;
    const UndoStep step(editor);
    const int undoPoint = keep ? editor.markersUndoPoint(first, last, marked) : 0;
    edit();
    if (!keep) return;
    editor.putLineMarkers(first, last, marked);
    editor.markersUndoPoint(undoPoint);
}

int EditorSearchTarget::lineCount() const { return m_editor.lineCount(); }

QString EditorSearchTarget::lineText(int line) const {
    // Read by length: a NUL inside the line is part of it.
    const long start = m_editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, u(line));
    const long end = m_editor.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, u(line));
    const auto *bytes = reinterpret_cast<const char *>(
        m_editor.SendScintilla(QsciScintilla::SCI_GETRANGEPOINTER, u(start), end - start));
    return bytes ? QString::fromUtf8(bytes, end - start) : QString();
}

long EditorSearchTarget::position(TextPoint point) const {
    const long lineStart = m_editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, u(point.line));
    const long lineEnd = m_editor.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, u(point.line));
    if (point.column <= 0) return lineStart;
    const long pos =
        m_editor.SendScintilla(QsciScintilla::SCI_POSITIONRELATIVECODEUNITS, u(lineStart), long(point.column));
    // Past the end of the text the editor answers 0.
    return pos <= 0 || pos > lineEnd ? lineEnd : pos;
}

TextPoint EditorSearchTarget::point(long position) const {
    const int line = int(m_editor.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, u(position)));
    const long lineStart = m_editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, u(line));
    return {line, int(m_editor.codeUnitsBetween(lineStart, position))};
}

void EditorSearchTarget::replaceInLine(int line, int column, int length, const QString &text) {
    const long start = position({line, column});
    const long end = position({line, column + length});
    const QByteArray utf8 = text.toUtf8();
    m_editor.SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, u(start), end);
    m_editor.SendScintilla(QsciScintilla::SCI_REPLACETARGET, u(long(utf8.size())), utf8.constData());
}

void EditorSearchTarget::replaceLines(int first, int last, const QString &lines) {
    const long start = m_editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, u(first));
    const long end = m_editor.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, u(last));
    const QByteArray utf8 = lines.toUtf8();
    const Editor::WrapPause pause(m_editor, utf8.size());
    keepingLineMarkers(m_editor, first, last, lines.count(u'\n') == last - first, [&] {
        // The UTF-16 index is built once afterwards instead of line by line.
        m_editor.SendScintilla(QsciScintilla::SCI_RELEASELINECHARACTERINDEX,
                               QsciScintilla::SC_LINECHARACTERINDEX_UTF16);
        m_editor.SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, u(start), end);
        m_editor.editHoldingChanges([&] {
            m_editor.SendScintilla(QsciScintilla::SCI_REPLACETARGET, u(long(utf8.size())), utf8.constData());
        });
        m_editor.SendScintilla(QsciScintilla::SCI_ALLOCATELINECHARACTERINDEX,
                               QsciScintilla::SC_LINECHARACTERINDEX_UTF16);
    });
}

TextPoint EditorSearchTarget::caret() const { return point(m_editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS)); }

void EditorSearchTarget::setCaret(TextPoint caret) {
    m_editor.SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, u(position(caret)));
}

std::optional<TextRange> EditorSearchTarget::selection() const {
    if (m_editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONEMPTY)) return std::nullopt;
    return TextRange{point(m_editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART)),
                     point(m_editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND))};
}

void EditorSearchTarget::select(const TextRange &range, TextPoint caret) {
    const TextPoint anchor = caret == range.start ? range.end : range.start;
    m_editor.SendScintilla(QsciScintilla::SCI_SETSELECTION, u(position(caret)), position(anchor));
}

void EditorSearchTarget::revealSelection() {
    const long anchor = m_editor.SendScintilla(QsciScintilla::SCI_GETANCHOR);
    const long caret = m_editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    // Setting the same selection the ordinary way also tells the control's
    // wrapper, which the quiet moves during the run did not.
    m_editor.SendScintilla(QsciScintilla::SCI_SETSEL, u(anchor), caret);
}

UndoStep::UndoStep(Editor &editor) : m_editor(editor) { m_editor.SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION); }

UndoStep::~UndoStep() { m_editor.SendScintilla(QsciScintilla::SCI_ENDUNDOACTION); }

namespace {

// The editor's text with LF breaks as the template search last read it,
// dropped at the editor's next change.
class TemplateTextCache : public QObject {
public:
    explicit TemplateTextCache(Editor &editor) : QObject(&editor), m_editor(editor) {
        setObjectName(name());
        connect(&editor, &QsciScintilla::textChanged, this, [this] { m_text.reset(); });
    }
    static QString name() { return QStringLiteral("templateTextCache"); }

    const Search::TemplateText &text() {
        // The length guards against a change made with notifications off.
        const long length = m_editor.SendScintilla(QsciScintilla::SCI_GETLENGTH);
        if (!m_text || m_length != length) {
            m_text.reset();
            m_text.emplace(m_editor.textWithLf());
            m_length = length;
        }
        return *m_text;
    }

private:
    Editor &m_editor;
    std::optional<Search::TemplateText> m_text;
    long m_length = 0;
};

} // namespace

const Search::TemplateText &EditorTemplateDocument::templateText() {
    auto *cache = m_editor.findChild<TemplateTextCache *>(TemplateTextCache::name(), Qt::FindDirectChildrenOnly);
    if (!cache) cache = new TemplateTextCache(m_editor);
    return cache->text();
}

qsizetype EditorTemplateDocument::caretOffset() const {
    return m_editor.offsetOfPosition(m_editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
}

bool EditorTemplateDocument::hasSelection() const { return m_editor.hasSelection(); }

void EditorTemplateDocument::select(qsizetype start, qsizetype end) { m_editor.setSelectionOffsets(start, end); }

// One edit over the span; its lines keep their markers.
void EditorTemplateDocument::replace(qsizetype start, qsizetype end, const QString &text) {
    const auto lineOf = [this](qsizetype offset) {
        return int(
            m_editor.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, u(long(m_editor.positionOfOffset(offset)))));
    };
    const int first = lineOf(start), last = lineOf(end);
    // Breaks as the editor will count them: CR LF, CR and LF each end a line.
    const qsizetype breaks = text.count(u'\r') + text.count(u'\n') - text.count(QLatin1String("\r\n"));
    keepingLineMarkers(m_editor, first, last, breaks == last - first, [&] {
        m_editor.setSelectionOffsets(start, end);
        m_editor.replaceSelection(text);
    });
}
