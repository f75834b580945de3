// A document window: the tabs "Editor" (the editor control) and "Browser"
// (a web view of the document, created when first shown).
#pragma once

#include <QMdiSubWindow>
#include <memory>

class Editor;
class QTabWidget;
class QTemporaryFile;
class Tmainfrm;

class TEditFrm : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TEditFrm(Tmainfrm &main);
    ~TEditFrm() override;

    Editor *Edit = nullptr;
    QTabWidget *pagec = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;

    // The document's full path; empty for an untitled document.
    QString caption() const { return m_caption; }
    void setCaption(const QString &path);
    QString fileName() const; // the file-name part of the caption

    QWidget *browser(); // the web view, created on first use
    // The file a text too large to show from memory is previewed from, or
    // empty; it lies beside the document and goes when the Editor tab returns.
    QString previewFile() const;

    // Closes without asking about unsaved text: for callers that have asked
    // already. Any other close (the close box, the window menu) asks first.
    void closeWithoutAsking();

signals:
    void closing(TEditFrm *window);

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    Tmainfrm &m_main;
    QString m_caption;
    QWidget *m_browser = nullptr;
    std::unique_ptr<QTemporaryFile> m_preview;
    bool m_askedBeforeClose = false;

    void pagecChange(int index);
    void showPreview();
    void writeCaretPanel();
};
