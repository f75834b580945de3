// The "Link Checker" window: the links of the active document's file and,
// on each press of "Check links", the ones that lead nowhere.
#pragma once

#include <QDialog>

#include <memory>

class LinkCheckRun;
class LinkProbe;
class QListWidget;
class QProgressBar;
class QPushButton;
class Tmainfrm;

class TFrmCheckLink : public QDialog {
    Q_OBJECT
public:
    // Reads the links of the active document's file (throws when the file
    // exists but cannot be read); web addresses are tested through `probe`.
    TFrmCheckLink(Tmainfrm &main, LinkProbe &probe);
    ~TFrmCheckLink() override;

    QListWidget *LinkList = nullptr;  // "All links"
    QListWidget *iLinkList = nullptr; // "Invalid links"
    QPushButton *CheckBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QProgressBar *Progress = nullptr;

    bool checking() const;
    void CheckBtnClick();

protected:
    void done(int result) override;

private:
    void FormCreate(Tmainfrm &main);
    void runFinished();

    LinkProbe &m_probe;
    QString m_documentPath;
    std::unique_ptr<LinkCheckRun> m_run;
};
