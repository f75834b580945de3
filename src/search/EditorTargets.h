// The search engines' views of a document's editor: lines with a caret and a
// selection for the editor search, the whole text by offsets for templates.
#pragma once

#include "core/EditorSearch.h"
#include "core/TemplateSearch.h"

class Editor;

// Works on the editor's lines in place. Moving the caret or the selection
// neither scrolls nor tells the control's wrapper; call revealSelection()
// before the user sees the editor again.
class EditorSearchTarget : public Search::SearchTarget {
public:
    explicit EditorSearchTarget(Editor &editor) : m_editor(editor) {}

    int lineCount() const override;
    QString lineText(int line) const override;
    void replaceInLine(int line, int column, int length, const QString &text) override;
    void replaceLines(int first, int last, const QString &lines) override;
    Search::TextPoint caret() const override;
    void setCaret(Search::TextPoint caret) override;
    std::optional<Search::TextRange> selection() const override;
    void select(const Search::TextRange &range, Search::TextPoint caret) override;

    // Document position of a point (column in UTF-16 units, clamped to the line).
    long position(Search::TextPoint point) const;
    Search::TextPoint point(long position) const;
    // Makes the selection the editor's own and scrolls its caret into view.
    void revealSelection();

private:
    Editor &m_editor;
};

// Groups every change made while it lives into one undo step.
class UndoStep {
public:
    explicit UndoStep(Editor &editor);
    ~UndoStep();
    UndoStep(const UndoStep &) = delete;
    UndoStep &operator=(const UndoStep &) = delete;

private:
    Editor &m_editor;
};

// The editor as a template document. Its LF text is made once and kept with
// the editor until the text changes, so that Find Next copies nothing.
class EditorTemplateDocument : public Search::TemplateDocument {
public:
    explicit EditorTemplateDocument(Editor &editor) : m_editor(editor) {}

    const Search::TemplateText &templateText() override;
    qsizetype caretOffset() const override;
    bool hasSelection() const override;
    void select(qsizetype start, qsizetype end) override;
    void replace(qsizetype start, qsizetype end, const QString &text) override;

private:
    Editor &m_editor;
};
