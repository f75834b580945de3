// The dialog seam: every modal interaction of the application goes through
// this interface, so that tests can answer dialogs without blocking.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

// A shared file dialog's state: the filter it shows and the name it keeps for
// its next showing.
struct FileDialogState {
    QString title;
    QString filter;      // entries "Text|*.txt|..." as pairs of name and pattern
    int filterIndex = 1; // 1-based entry selected when shown
    QString defaultExt;  // added to a typed name that has none
    QString initialDir;
    QString fileName; // the last name chosen
};

class Dialogs {
public:
    enum Button { Ok = 1, Cancel = 2, Yes = 4, No = 8, YesToAll = 16, NoToAll = 32 };
    enum class Icon { None, Information, Warning, Error, Question };

    virtual ~Dialogs() = default;

    // On OK the chosen name is stored into state.fileName and returned.
    virtual std::optional<QString> openFile(QWidget *parent, FileDialogState &state) = 0;
    // Several existing files at once; the first is stored into state.fileName.
    virtual std::optional<QStringList> openFiles(QWidget *parent, FileDialogState &state) = 0;
    virtual std::optional<QString> saveFile(QWidget *parent, FileDialogState &state) = 0;
    virtual std::optional<QString> inputText(QWidget *parent, const QString &caption, const QString &prompt,
                                             const QString &value) = 0;
    // Returns the button pressed (one of `buttons`). `defaultButton`, when
    // given, is the one Enter presses; otherwise the desktop chooses.
    virtual int message(QWidget *parent, const QString &caption, const QString &text, Icon icon, int buttons,
                        int defaultButton = 0) = 0;
    virtual std::optional<QColor> color(QWidget *parent, const QColor &initial) = 0;
    virtual std::optional<QFont> font(QWidget *parent, const QFont &initial) = 0;
    virtual std::optional<QString> folder(QWidget *parent, const QString &caption, const QString &initial) = 0;
    virtual bool printerSetup(QWidget *parent, QPrinter *printer) = 0;
    // Runs one of the application's own dialogs modally; returns its result
    // code (QDialog::Accepted or Rejected).
    virtual int exec(QDialog &dialog) = 0;
};

// The real dialogs of the desktop.
class QtDialogs : public Dialogs {
public:
    std::optional<QString> openFile(QWidget *parent, FileDialogState &state) override;
    std::optional<QStringList> openFiles(QWidget *parent, FileDialogState &state) override;
    std::optional<QString> saveFile(QWidget *parent, FileDialogState &state) override;
    std::optional<QString> inputText(QWidget *parent, const QString &caption, const QString &prompt,
                                     const QString &value) override;
    int message(QWidget *parent, const QString &caption, const QString &text, Icon icon, int buttons,
                int defaultButton = 0) override;
    std::optional<QColor> color(QWidget *parent, const QColor &initial) override;
    std::optional<QFont> font(QWidget *parent, const QFont &initial) override;
    std::optional<QString> folder(QWidget *parent, const QString &caption, const QString &initial) override;
    bool printerSetup(QWidget *parent, QPrinter *printer) override;
    int exec(QDialog &dialog) override;
};

// "Name|pattern|Name|pattern" in Qt's "Name (patterns)" form: the patterns
// are shown once, behind the name, and entries with the same patterns once.
struct QtFilterList {
    QStringList shown;       // the dialog's entries
    QList<int> shownIndexOf; // for each entry of the filter string, its shown entry
    // The shown entry of a 1-based filter-string entry, or -1.
    int shownIndex(int filterIndex) const;
    // The 1-based filter-string entry a shown entry stands for (the last
    // one it shows), or 0.
    int filterIndex(int shownIndex) const;
};
QtFilterList qtFilterList(const QString &filter);
QStringList qtFilters(const QString &filter);
