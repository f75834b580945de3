// "Extended search": search and replace in files on disk, over a list of
// files gathered from a folder tree or picked by hand.
#pragma once

#include "controls/Dialogs.h"
#include "core/SearchErrors.h"
#include "core/SearchInFiles.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QStatusBar;
class QTimer;
class TKestrinListBox;
class TKestrinMemo;
class Tmainfrm;

// A progress window for a run over many files, fed by the engines' progress
// callback: it appears when the run takes a while, keeps the windows
// repainting and offers Cancel.
class FileRunProgress {
public:
    FileRunProgress(QWidget *parent, const QString &title);
    ~FileRunProgress();

    Search::FileProgress callback();
    QProgressDialog &dialog() { return *m_dialog; }

    // How long a run goes before the window appears.
    static constexpr int ShowAfterMs = 400;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_started;
    QElapsedTimer m_lastEvents;

    bool step(qsizetype done, qsizetype total, const QString &path);
};

class TFR_Form : public QDialog {
    Q_OBJECT
public:
    explicit TFR_Form(Tmainfrm &main);
    ~TFR_Form() override;

    void Button3Click(); // Search files
    void Button1Click(); // Add files to list
    void Button5Click(); // Search text
    void Button2Click(); // Replace text
    void Button6Click(); // Clear

    QStringList files() const;
    QString statusPanel(int index) const;
    // The text of a text box as typed (no characters changed on the way).
    static QString memoText(const TKestrinMemo &memo);

    TKestrinListBox *list = nullptr;
    TKestrinMemo *OldText = nullptr;
    TKestrinMemo *NewText = nullptr;
    QLineEdit *mask = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button5 = nullptr,
                *Button6 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QTimer *Timer1 = nullptr;

    static constexpr auto kFileFilter = "HTML Files (*.html;*.htm;*.shtml)|*.html;*.htm;*.shtml|All Files (*.*)|*.*";

public slots:
    // Only the "Close" button closes the window.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    Tmainfrm &m_main;
    QList<QLabel *> m_panels;
    FileDialogState m_addFilesDialog;
    bool m_closing = false;

    void buildLayout();
    QPushButton *addButton(const QString &name, const QString &caption, void (TFR_Form::*handler)());
    void setPanel(int index, const QString &text);
    void Timer1Timer();
    void closeByButton();
    // Tells the user which file stopped a run and why, then lets the error
    // go on to the error log.
    [[noreturn]] void reportFileError(const Search::FileAccessError &error);
    void reportFailures(const QList<Search::FileFailure> &failures);
    static QString shortList(const QStringList &lines);
};
