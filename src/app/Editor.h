// The editor control of a document window: a QScintilla editor offering the
// operations the commands rely on, in their units (lines without break
// characters, CR LF between lines in whole-text strings, 1-based caret line and
// column, 0-based character offsets with a line break counting two).
#pragma once

#include "convert/core/FileText.h"
#include "core/AutoCompleteList.h"
#include "core/ColorValue.h"
#include "core/FontValue.h"

#include <QKeySequence>
#include <Qsci/qsciscintilla.h>
#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class QIODevice;
class QsciLexer;

class Editor : public QsciScintilla {
    Q_OBJECT
public:
    enum class SelMode { Normal, Line, Column };

    explicit Editor(QWidget *parent = nullptr);

    // Whole text, joined by CR LF, no break after the last line.
    QString wholeText() const;
    // Splits at CR LF, CR and LF; a final break adds no empty line; a NUL ends
    // the text. Empties undo and redo, caret to 1,1; the modified flag stays.
    void replaceWholeText(const QString &text);
    // Like replaceWholeText but keeps NUL characters and takes text whose
    // lines are already joined by "\n" (as decoded from a file).
    // Pass the text with std::move when it is large: it is freed early.
    void loadText(QString textWithLf);
    // The text with "\n" between lines, as a file codec wants it.
    QString textWithLf() const;
    bool isEmptyText() const;
    // Characters of the whole text, line breaks counting two (cheap).
    qint64 textLength() const;

    int lineCount() const;
    QString lineAt(int index) const; // 0-based line index
    void setLineAt(int index, const QString &text);
    void addLine(const QString &text);

    // How the document's file is written: encoding, main break form and
    // whether it ends with a break, as read (a new document: LF, no final
    // break), and how the file was read. Lines whose own break differs from
    // the main form carry a line-break marker and keep that break on saving.
    struct FileFormat {
        TextEncoding encoding = TextEncoding::Cp1251;
        LineBreak lineBreak = LineBreak::Lf;
        bool endsWithBreak = false;
        EncodingDecision read; // what the status bar tells about the opening
    };
    const FileFormat &fileFormat() const { return m_format; }
    void setFileFormat(const FileFormat &f) { m_format = f; }
    // The text and the file format together, as the file codec takes them.
    FileText fileText() const;
    // Reads file bytes as decodeFile reads them straight into the editor,
    // without whole-text copies, and remembers their format; otherwise like
    // loadText. `consumed(n)`, when given, is told each time the first n
    // bytes are no longer needed, so the caller may free them early, and
    // `consumed(-1)` before the text takes its memory: no byte is needed
    // until it is read again (FileBytes::releaseAll).
    // `highlighted`: whether a highlighter is to style the text (by default:
    // whether one does now); a large text that none styles keeps no style
    // bytes (hasStyleBytes).
    void loadFileBytes(QByteArrayView bytes, bool useUnicode, const std::function<void(qsizetype)> &consumed = {},
                       std::optional<bool> highlighted = std::nullopt);
    // The same, read as `decision` says (Reopen with Encoding).
    void loadFileBytes(QByteArrayView bytes, const EncodingDecision &decision,
                       const std::function<void(qsizetype)> &consumed = {},
                       std::optional<bool> highlighted = std::nullopt);

    // Whether the text has a style byte per text byte. A whole text of at
    // least kStylelessSize bytes loaded without a highlighter has none, which
    // saves half its memory; giving it a highlighter first moves the text,
    // caret, selection, markers, modified flag and undo history into a
    // document with style bytes.
    bool hasStyleBytes() const;
    static constexpr qsizetype kStylelessSize = 1 << 20;
    void setLexer(QsciLexer *lex = nullptr) override;
    // Writes the text in `format` to `out` as encodeFile would write it,
    // piece by piece without a whole copy, each marked line with its own
    // break. False when writing failed; `fellBackToUtf8` as for encodeFile.
    bool writeText(QIODevice &out, const FileFormat &format, bool *fellBackToUtf8 = nullptr) const;
    // Lines whose break is not the main form, from their markers.
    QList<LineBreakAt> ownLineBreaks() const;
    bool hasOwnLineBreaks() const;
    // Every line takes the main form (the Dos, Unix and Mac commands).
    void clearOwnLineBreaks();
    // The undo history holds text, not markers (each line's own break,
    // bookmarks). A change that rewrites a run of lines whole, keeping their
    // count, records the markers the lines have after it: inside the change's
    // undo step, `markersUndoPoint` before the change and again (with the
    // token it returned) after it. Undo and redo of the step put them back.
    int markersUndoPoint(int first, int last, std::vector<std::pair<int, long>> marked);
    void markersUndoPoint(int token);
    // The markers (line, set) of the lines first..last; only marked lines are visited.
    std::vector<std::pair<int, long>> lineMarkers(int first, int last) const;
    // Gives the lines first..last exactly the markers `marked`; a bookmark
    // among them is set again where it belongs, so it can still be found.
    void putLineMarkers(int first, int last, const std::vector<std::pair<int, long>> &marked);

    // Lines from a file, read as an opened file is, split at CR LF, CR or
    // LF; a break at the very end gives an empty last line. The file's
    // format and each line's break are remembered for writing.
    void readLinesFromFile(const QString &path);
    // The lines in the remembered format; throws when the file cannot be
    // written. Returns false when the text needed UTF-8 instead of the
    // single-byte code page.
    bool writeLinesToFile(const QString &path) const;
    // Writes the text in `format` through the file writer (FileWriter);
    // throws FileWriteError (‘Cannot create file "%s". %s’) when that fails,
    // leaving any old file whole. `fellBackToUtf8`: the text needed UTF-8 instead.
    void writeToFile(const QString &path, const FileFormat &format, bool *fellBackToUtf8 = nullptr) const;

    QString selectedTextCrLf() const;
    void replaceSelection(const QString &text);
    // Replaces a selection of one range by what `convert` makes of its UTF-8
    // bytes (LF breaks in, LF breaks out), as one undoable step that spans
    // only the bytes that differ; the caret ends behind the result and nothing
    // is selected, the view left to the caller (showing the caret at the end
    // of a long line lays that line out). Skips the text form of the
    // selection, which costs several passes over a large one. False, with
    // nothing done, for an empty, column or multiple selection and in a
    // read-only editor.
    bool replaceSelectionUtf8(const std::function<QByteArray(QByteArrayView)> &convert);
    qint64 selectionLength() const;
    // Whether anything is selected: asked before every wait for events, so
    // it does not count the selection's characters as its length does.
    bool hasSelection() const;
    qint64 selectionStartOffset() const;
    qint64 selectionEndOffset() const;
    void setSelectionOffsets(qint64 start, qint64 end);
    void clearSelection();
    void clearAll();
    void setSelMode(SelMode mode);
    SelMode selMode() const;

    // 0-based character offset (breaks counting two) <-> document position.
    qint64 offsetOfPosition(qint64 pos) const;
    long codeUnitsBetween(long start, long end) const; // UTF-16 units; start at a character
    qint64 positionOfOffset(qint64 offset) const;

    int caretLine() const;   // 1-based
    int caretColumn() const; // 1-based, characters
    void setCaretLine(int line);
    void setCaretColumn(int column);
    void setCaret(int line, int column);
    void showCaret(); // scrolls it into view, once a new slow line is striped
    // Runs a large edit with its change notices held until it is done, as
    // for a typing key: the component's own notices convert and count the
    // changed text for assistive technology even when none is active.
    void editHoldingChanges(const std::function<void()> &edit);

    int lineHeight() const;
    QString wordAt(int line, int column) const;

    bool canPaste() const;
    bool canUndoEdit() const;
    bool canRedoEdit() const;
    void clearUndo();
    void lockUndo();
    void unlockUndo();
    int undoLockCount() const { return m_undoLocks; }

    bool modified() const;
    void setModifiedFlag(bool modified);

    // Highlighter: the lexer shared by all documents, or none.
    QsciLexer *highlighter() const { return lexer(); }
    void setHighlighter(QsciLexer *lexer);

    // Folding: while it is on, a highlighter that folds gets the fold
    // margin; switched off, or with a highlighter that does not fold, every
    // folded line is shown again and the margin goes.
    void setFoldingOn(bool on);
    bool foldingOn() const { return m_foldingOn; }
    bool foldMarginShown() const { return folding() != NoFoldStyle; }
    // Collapses or expands every fold of the text.
    void foldEverything(bool collapse);

    // Bookmarks 0 to 9 at a line and column (both 1-based).
    void setBookmark(int n, int line, int column);
    bool bookmark(int n, int *line, int *column) const;
    void clearBookmark(int n);
    void gotoBookmark(int n);

    // Settings of the EDITOR section.
    struct Settings {
        bool readOnly = false;
        bool wordWrap = true;
        int lineSpace = 0;
        ColorValue color = ColorValues::clWindow;
        ColorValue activeLineColor = ColorValues::clInactiveCaptionText;
        ColorValue gutterColor = ColorValues::clBtnFace;
        ColorValue selColor = ColorValues::clNavy;
        ColorValue selTextColor = ColorValues::clWindow;
        bool lineNumbers = true;
        bool wantReturns = true;
        bool wantTabs = true;
        FontValue font{QStringLiteral("Courier New"), 10, 0, 0, ColorValues::clWindowText, 1};
        FontValue gutterFont{QStringLiteral("Terminal"), 8, 0, 0, ColorValues::clWindowText, 1};
        int rightEdge = 0;
        bool trimTrailingSpaces = true;
        bool showSpecialChars = false;
        bool tabsToSpaces = true;
        bool smartTabs = true;
        bool showScrollHint = true;

        bool operator==(const Settings &) const = default;
    };
    // The settings as they stand now, commands' changes included.
    Settings currentSettings() const;
    void applySettings(const Settings &s);
    void setWordWrap(bool on);
    // Above this many characters a loaded document keeps word wrap off: the
    // editor wraps every line of a document once wrap is on, which for a
    // larger text keeps a core busy for seconds to minutes and holds a
    // layout for every line.
    static constexpr qint64 kWrapOnLoadLimit = 1 << 20;
    // A line above this many characters is slow to show and edit: the
    // editor component measures a changed line whole, about a second per
    // million characters, however little of it is in view.
    static constexpr qint64 kSlowLineLength = 1 << 20;
    // Whether a line is above kSlowLineLength, as of the last load or large
    // edit. While one is, the caret does not blink: the component lays such
    // a line out whole again at every blink, which kept a core busy while
    // the window stood idle. The component also keeps the widths of a
    // million short pieces of text instead of about a thousand: a change to
    // the line measures again only the pieces it has not seen (a keystroke
    // in a 10 MB line of script took 7 s, now 1.5 to 2; a highlighter's
    // pieces are its words, hundreds of thousands of different ones).
    bool hasSlowLine() const { return m_hasSlowLine; }
    static constexpr unsigned long kSlowLineWidthCache = 1 << 20;
    void setEditorFont(const FontValue &font);
    void setGutterFont(const FontValue &font);

    // The autocomplete expander's list; Ctrl+J expands the token before the caret.
    void setAutoCompleteList(AutoCompleteList list) { m_autoComplete = std::move(list); }
    const AutoCompleteList &autoCompleteList() const { return m_autoComplete; }
    void expandAutoComplete();
    // The clipboard's text at the caret, as the component pastes it.
    void paste() override;

    // Keys that belong to a command: the editor leaves them to the command.
    void setCommandShortcutTest(std::function<bool(const QKeySequence &)> test) {
        m_isCommandShortcut = std::move(test);
    }

    // Word wrap off for the duration of a large change.
    class WrapPause {
    public:
        static constexpr qsizetype kLargeText = 256 * 1024;
        WrapPause(Editor &editor, qsizetype textSize);
        ~WrapPause();
        WrapPause(const WrapPause &) = delete;
        WrapPause &operator=(const WrapPause &) = delete;

    private:
        Editor &m_editor;
        int m_mode; // the mode to restore, or -1
    };

signals:
    void mousePressedOrReleased();
    // An edit made a line too long to wrap briskly: word wrap went off
    // until no such line is left.
    void slowLineUnwrapped();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    Settings m_settings;
    FileFormat m_format;
    std::array<int, 10> m_bookmarkHandle;
    std::array<int, 10> m_bookmarkColumn{};
    AutoCompleteList m_autoComplete;
    int m_undoLocks = 0;
    int m_lineNumberDigits = 0; // digits the line number margin is sized for
    int m_glyphsDefined = 0;    // bit n: the glyph of bookmark n exists
    bool m_changedWhileLocked = false;
    bool m_stickyModified = false;
    bool m_foldingOn = false;
    bool m_hasSlowLine = false;
    bool m_unwrappedForSlowLine = false; // word wrap switched off for a slow line, not by the user
    bool m_slowLinesDue = false; // the lines are measured once the change is done
    bool m_caretDue = false;     // and the caret scrolled into view then (showCaret)
    int m_caretPeriod = 0;       // the component's blink period, restored when no line is slow
    unsigned long m_widthCache = 0; // the component's text width cache size, restored likewise
    long m_reportedCaret = -1;      // the caret position last told by cursorPositionChanged
    struct LineMarkers {
        int first, last;
        std::vector<std::pair<int, long>> marked; // line, marker set
    };
    std::unordered_map<int, LineMarkers> m_undoMarkers; // by undo token
    int m_nextUndoToken = 1;
    void restoreLineMarkers(int token);
    int m_joinLine = -1;    // a deletion about to join lines: the first of them
    int m_joinedBreak = -1; // the own break that then ends it; -1: the main form
    std::function<bool(const QKeySequence &)> m_isCommandShortcut;

    class BulkLoad;
    class HeldChanges;
    HeldChanges *m_heldChanges = nullptr; // while the changes of a key or a paste are held
    template <typename Edit> void holdingChanges(Edit edit);
    void handleKey(QKeyEvent *e);
    struct DocumentSettings;
    DocumentSettings documentSettings() const;
    void applyDocumentSettings(const DocumentSettings &s);
    void useNewDocument(bool styleless, int lastCarriedLine);
    void moveIntoStyledDocument();
    void restoreSelectionMode(long mode, bool moveExtends);
    void reportCaretMove();
    void setRawUtf8(const QByteArray &utf8);
    void resetAfterLoad(bool wasModified);
    qint64 lineStartIndex(int line) const; // UTF-16 units before the line
    void applyStyles();
    void fitLineNumberMargin();
    // The lines above kSlowLineLength characters (line breaks not counted).
    std::vector<int> slowLines() const;
    void measureSlowLines();
    // Slow lines without a highlighter are styled in short stripes that look
    // alike; a text without style bytes takes them first, up to a size.
    void stripeSlowLines(const std::vector<int> &slow);
    void stripe(long start, long length);
    static constexpr long kStripeLength = 2;
    static constexpr long kStripedMoveLimit = 32 << 20;
    void setHasSlowLine(bool slow);
    void followSlowLines(int position, int type, int length, int linesAdded);
    void measureDueSlowLines();
    void updateFoldMargin();
    void quoteSelection();
    void insertSmartTab();
    void trimLineEnd(int line);
    void defineBookmarkGlyph(int n);
    void showScrollHint();
    int ownBreakOf(int line) const;
    void keepBreakOfJoinedLines(int position, int type, int length);
};
