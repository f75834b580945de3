// A document window: the tabs "Editor" (the editor control) and "Browser"
// (a web view of the document, created when first shown).
#pragma once

#include <QMdiSubWindow>

class Editor;
class QTabWidget;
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

signals:
    void closing(TEditFrm *window);

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    Tmainfrm &m_main;
    QString m_caption;
    QWidget *m_browser = nullptr;

    void pagecChange(int index);
    void writeCaretPanel();
};
