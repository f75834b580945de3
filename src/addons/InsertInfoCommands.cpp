// Each command inserts its text in place of the selection of the active
// document; without a document window it does nothing.
#include "InsertInfoCommands.h"

#include "app/CommandRules.h"
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "convert/core/Cp1251.h"
#include "convert/core/Utf8Check.h"
#include "core/DatePictures.h"
#include "core/SystemInfo.h"
#include "storage/core/FileAccess.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

// Description and pattern are separated by bars, with a bar at the end.
const QString kAllFiles = QStringLiteral("All files (*.*)|*.*|");

// The test for a document sits here, so commands that ask the user nothing can call this directly.
// Their text is then computed even when there is nowhere to put it.
void insert(Tmainfrm &main, const QString &text) {
    if (TEditFrm *doc = main.activeDocument()) doc->Edit->replaceSelection(text);
}

// The shared open dialog, with `filter` set first unless it is null (the
// filter the last command left).
std::optional<QString> chooseFile(Tmainfrm &main, const QString &filter, const QString &folder = {}) {
    // This state belongs to main.files() and outlives the call: a filter or folder set here is
    // what the next command finds. The tests are for null, not empty, so an empty but non-null
    // string would overwrite the stored value.
    FileDialogState &od = main.files().od;
    if (!filter.isNull()) od.filter = filter;
    if (!folder.isNull()) od.initialDir = folder;
    return main.dialogs().openFile(&main, od);
}

// Opens the chosen file for reading; a file that cannot be opened (or is no
// regular file: a pipe would never end) is an error for the error guard.
void openChosenFile(QFile &file) {
    // The tests run in this order, and open() is reached only for an existing regular file. A
    // reason given by the first test wins; otherwise the file object's own error text is used. On
    // success the file stays open for the caller.
    QString reason;
    if (!FileAccess::isRegularFileOrAbsent(file.fileName(), &reason) || !QFileInfo(file.fileName()).isFile()
        || !file.open(QIODevice::ReadOnly)) {
        if (reason.isEmpty()) reason = file.errorString();
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(file.fileName(), reason).toStdString());
    }
}

// The file's lines (ending at CR LF, LF or CR; the text ends at its first
// zero byte), each followed by CR LF.
QString fileAsLines(const QByteArray &bytes) {
    // The cut comes before the encoding test, so bytes after the first zero have no say in it:
    // "ab", a zero byte and "cd" give "ab".
    QByteArray text = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    // Bytes that do not pass as UTF-8 are read as Windows-1251.
    const QString decoded = Utf8Check::isUtf8File(text) ? QString::fromUtf8(text) : Cp1251::decode(text);
    // CR LF has to be reduced first; replacing lone CRs before it would turn each CR LF into two
    // breaks. For example "a", CR LF, "b", CR, "c" becomes three lines parted by single LFs.
    QString lines = QString(decoded).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    // Leaves before the closing break is added, so an empty file yields empty text and not a blank
    // line.
    if (lines.isEmpty()) return {};
    if (!lines.endsWith(QLatin1Char('\n'))) lines += QLatin1Char('\n');
    // At this point LF is the only break left, so no CR can be doubled.
    return lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void insertPictured(Tmainfrm &main, const QString &caption, const QString &prompt, const QString &initial,
                    const std::function<QString(const QString &)> &format) {
    // Tested before the prompt, so the user is not asked for a format that has nowhere to go.
    if (!main.activeDocument()) return;
    const auto picture = main.dialogs().inputText(&main, caption, prompt, initial);
    // A cancelled prompt and an empty format both leave the selection as it is.
    if (!picture || picture->isEmpty()) return;
    // The format function reads the clock itself and runs only now, so the text shows the moment
    // the prompt was confirmed, not the moment the command started.
    insert(main, format(*picture));
}

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole text; "/home/a/b.txt" gives
// "b.txt".
QString fileNamePart(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// One row of the command table. The texts are untranslated literals; they pass through tr() when
// the row is registered.
struct InfoCommand {
    const char *name, *caption, *hint;
    QKeySequence shortcut;
    std::function<void()> run;
};

} // namespace

void registerInsertInfoCommands(Tmainfrm &main) {
    // Captured by value in the handlers below, because this local is gone when registration
    // returns.
    const QLocale locale = QLocale::system();
    // Looks up the active document at each call, so a handler works on the document that is active
    // when it runs. Without one the caption is empty.
    const auto caption = [&main] { return main.activeDocument() ? main.activeDocument()->caption() : QString(); };
    // The order of the rows is also the order of the menu items, since the loop below collects the
    // names as it goes.
    const InfoCommand commands[] = {
        {"actDateTime", "Date && Time", "Insert the date and time", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D),
         [&main, locale] { insert(main, dateTimeText(QDateTime::currentDateTime(), locale)); }},
        {"actDate", "Date", "Insert the date in a format you type", QKeySequence(Qt::CTRL | Qt::Key_D),
         [&main, locale] {
             insertPictured(main, QObject::tr("Date"), QObject::tr("Type date format:"), QStringLiteral("dd.MM.yyyy"),
                            [locale](const QString &p) { return formatDatePicture(QDate::currentDate(), p, locale); });
         }},
        {"actTime", "Time", "Insert the time in a format you type", QKeySequence(Qt::CTRL | Qt::Key_T),
         [&main, locale] {
             insertPictured(main, QObject::tr("Time"), QObject::tr("Type time format:"), QStringLiteral("hh:mm:ss"),
                            [locale](const QString &p) { return formatTimePicture(QTime::currentTime(), p, locale); });
         }},
        {"actFileName",
         "File Name",
         "Insert the name of a file",
         {},
         [&main] {
             // Only the chosen path is used; the file itself is not opened. A cancelled dialog
             // inserts nothing.
             if (const auto path = chooseFile(main, kAllFiles)) insert(main, fileNamePart(*path));
         }},
        {"actFFileName",
         "Full File Name",
         "Insert the full path of a file",
         {},
         [&main] {
             if (const auto path = chooseFile(main, kAllFiles)) insert(main, *path);
         }},
        {"actCFileName",
         "Current File Name",
         "Insert the name of this document's file",
         {},
         [&main, caption] { insert(main, fileNamePart(caption())); }},
        {"actCFFileName",
         "Full Current File Name",
         "Insert the full path of this document's file",
         {},
         [&main, caption] { insert(main, caption()); }},
        {"actSystemDir",
         "System Directory",
         "Insert the system folder",
         {},
         [&main] { insert(main, systemDirectory()); }},
        {"actWinDir",
         "Windows Directory",
         "Insert the operating system's folder",
         {},
         [&main] { insert(main, systemOwnDirectory()); }},
        {"actTempDir",
         "Temporary Directory",
         "Insert the folder for temporary files",
         {},
         [&main] { insert(main, temporaryDirectory()); }},
        {"actWorkDir", "Work Directory", "Insert the current folder", {}, [&main] { insert(main, workDirectory()); }},
        {"actInsertFile", "File...", "Insert the text of a file", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I),
         [&main, caption] {
             const QString current = caption();
             // The dialog starts beside the document's file: for "/home/a/b.txt" the folder is
             // "/home/a". An empty caption gives a null folder, which leaves the dialog's last
             // folder in place.
             const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
             const auto path = chooseFile(main, kAllFiles, folder);
             if (!path) return;
             QFile file(*path);
             openChosenFile(file);
             // The file is read whole into memory and converted before the selection is replaced;
             // a failure to open has already thrown, with the document unchanged.
             insert(main, fileAsLines(file.readAll()));
         }},
        // The true size, also beyond 2 GB (a 32-bit count would turn negative).
        {"actFileSize",
         "File Size",
         "Insert the size of a file in bytes",
         {},
         [&main] {
             // This command gets no update rule in the loop below, so it can be started without a
             // document and has to test for one before showing the dialog.
             if (!main.activeDocument()) return;
             // A null filter, unlike the other file commands, keeps the one already set in the
             // shared dialog state.
             const auto path = chooseFile(main, QString());
             if (!path) return;
             QFile file(*path);
             // Nothing is read from the file; opening it makes an unreadable file an error instead
             // of a number in the text.
             openChosenFile(file);
             insert(main, QString::number(file.size()));
         }},
        {"actUser", "User", "Insert the user's name", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U),
         [&main] { insert(main, loggedOnUserName()); }},
    };
    QStringList items;
    for (const InfoCommand &c : commands) {
        const QString name = QLatin1String(c.name);
        CommandSpec spec{.name = name,
                         .caption = QObject::tr(c.caption),
                         .hint = QObject::tr(c.hint),
                         .category = QStringLiteral("Insert"),
                         .shortcut = c.shortcut,
                         .execute = c.run};
        // Every row but the file size follows the rule for an open document; that one relies on
        // the test in its handler.
        if (name != QLatin1String("actFileSize")) spec.update = CommandRules::documentOpen(main);
        main.actions().add(spec);
        items << name;
    }
    main.contribute(QStringLiteral("mipInsert"), QStringLiteral("macros"), items);
}
