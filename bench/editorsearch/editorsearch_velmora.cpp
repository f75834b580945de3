// Our side of the editor search benchmark: a main window over a temporary
// program folder opens a file, then runs the search commands as the user does
// (the dialogs answered by script) and prints how long each took.
// Usage: editorsearch_velmora replace-all FILE FIND REPLACEMENT OUTPUT
//        editorsearch_velmora find FILE TEXT plain|template PRESSES CARET_PER_MILLE
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "app/VelmoraApplication.h"
#include "program/ProgramSubsystems.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// What the user types and presses in the find and replace dialogs, and the
// answer to every replace confirmation ("Yes to all").
struct User {
    QString findText;
    QString replacement;
    bool regExpr = false;
    QString button;
    bool fromCaretOn = false;

    int operator()(QDialog &dialog) const {
        auto press = [&dialog](const QString &name) {
            dialog.findChild<QPushButton *>(name)->click();
            return dialog.result();
        };
        if (dialog.objectName() == QLatin1String("TConfirmReplaceDlg")) return press(QStringLiteral("btnReplaceAll"));
        const bool find = dialog.objectName() == QLatin1String("TFindDlg");
        dialog.findChild<QComboBox *>(find ? "FindText" : "SearchReplaceText")->setEditText(findText);
        if (!find) dialog.findChild<QComboBox *>("SearchReplaceWithText")->setEditText(replacement);
        auto *regExprBox = dialog.findChild<QCheckBox *>("RegExpr");
        if (regExprBox->isChecked() != regExpr) regExprBox->click();
        if (auto *fromCaret = dialog.findChild<QCheckBox *>("FromCursor")) fromCaret->setChecked(fromCaretOn);
        return press(button);
    }
};

struct Window {
    QTemporaryDir programDir;
    ScriptedDialogs *answers = nullptr;
    std::unique_ptr<Tmainfrm> main;

    explicit Window(const QString &file) {
        QDir(programDir.path()).mkpath(QStringLiteral("cfg"));
        auto dialogs = std::make_unique<ScriptedDialogs>();
        answers = dialogs.get();
        main = std::make_unique<Tmainfrm>(programDir.path(), QStringList{}, programSubsystems(), std::move(dialogs));
        main->setTerminate([] {});
        main->show();
        QCoreApplication::processEvents();
        main->NewDocumentWindow(file);
        main->files().LoadFileAnsi(file);
        QCoreApplication::processEvents();
    }
    Editor &edit() { return *main->activeDocument()->Edit; }

    // The command's time; `painted` receives the time until the editor has
    // shown the result as well.
    qint64 run(const QString &action, const User &user, qint64 *painted = nullptr) {
        answers->onExec = [user](QDialog &dialog) { return user(dialog); };
        QElapsedTimer clock;
        clock.start();
        main->actions().execute(action);
        const qint64 ms = clock.elapsed();
        QCoreApplication::processEvents();
        if (painted) *painted = clock.elapsed();
        return ms;
    }
};

int replaceAll(const QStringList &args) {
    Window window(args.at(0));
    const qint64 ms = window.run(QStringLiteral("actSearchReplace"),
                                 {args.at(1), args.at(2), false, QStringLiteral("ReplaceAllBtn")});
    window.main->files().SaveFileAnsi(args.at(3));
    QTextStream(stdout) << "replace_ms=" << ms << " messages=" << window.answers->messages.size() << "\n";
    return 0;
}

// Find from the dialog, then Find Next pressed again and again, each press
// timed, and timed again once the editor has painted the new selection. The
// caret starts at the given per mille of the text.
int find(const QStringList &args) {
    Window window(args.at(0));
    const bool regExpr = args.at(2) == QLatin1String("template");
    const qint64 caret = window.edit().textLength() * args.at(4).toInt() / 1000;
    window.edit().setSelectionOffsets(caret, caret);
    QCoreApplication::processEvents();
    QTextStream out(stdout);
    out << "first_ms="
        << window.run(QStringLiteral("actSearch"), {args.at(1), {}, regExpr, QStringLiteral("OKBtn"), true});
    qint64 total = 0, longest = 0, longestPainted = 0;
    const int presses = args.at(3).toInt();
    for (int i = 0; i < presses; ++i) {
        qint64 painted = 0;
        const qint64 ms = window.run(QStringLiteral("actSearchNext"), {}, &painted);
        total += ms;
        longest = std::max(longest, ms);
        longestPainted = std::max(longestPainted, painted);
    }
    out << " next_ms=" << (presses > 0 ? total / presses : 0) << " longest_ms=" << longest
        << " longest_painted_ms=" << longestPainted << " line=" << window.edit().caretLine()
        << " messages=" << window.answers->messages.size() << "\n";
    return window.answers->messages.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    VelmoraApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == QLatin1String("replace-all") && args.size() == 4) return replaceAll(args);
    if (command == QLatin1String("find") && args.size() == 5) return find(args);
    QTextStream(stderr) << "usage: editorsearch_velmora replace-all FILE FIND REPLACEMENT OUTPUT\n"
                           "       editorsearch_velmora find FILE TEXT plain|template PRESSES CARET_PER_MILLE\n";
    return 2;
}
