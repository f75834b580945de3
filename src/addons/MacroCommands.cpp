// "Activate Macroses" replaces the value markers step by step and then runs
// the action markers; "Insert Macros" inserts a marker's text.
#include "MacroCommands.h"

#include "app/CommandRules.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "core/DatePictures.h"
#include "core/SystemInfo.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace {

using Sci = QsciScintillaBase;

struct ValueMarker {
    const char *marker;
    std::function<QString()> value; // computed at its step
};

// Every occurrence of `marker`, left to right, replaced by `value` in the
// editor's own buffer: a value is not searched again within the step, and
// the lines keep their breaks and bookmarks. Part of the caller's undo step.
void replaceEverywhere(Editor &e, const QByteArray &marker, const QString &value) {
    const auto length = qsizetype(e.SendScintilla(Sci::SCI_GETLENGTH));
    const QByteArrayView text(reinterpret_cast<const char *>(e.SendScintilla(Sci::SCI_GETCHARACTERPOINTER)), length);
    QList<qsizetype> found;
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + marker.size())) found << at;
    if (found.isEmpty()) return;
    const QByteArray utf8 = value.toUtf8();
    // From the end, so that the earlier positions stay where they were.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        e.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(*it), long(*it + marker.size()));
        e.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    }
}

bool contains(const Editor &e, const QByteArray &marker) {
    const auto length = qsizetype(e.SendScintilla(Sci::SCI_GETLENGTH));
    return QByteArrayView(reinterpret_cast<const char *>(e.SendScintilla(Sci::SCI_GETCHARACTERPOINTER)), length)
        .contains(marker);
}

QString fileNamePart(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The value markers in the order of expansion.
QList<ValueMarker> valueMarkers(Tmainfrm &main, TEditFrm *doc) {
    const QLocale locale = QLocale::system();
    return {
        {"<@username>", [] { return loggedOnUserName(); }},
        {"<@date>", [locale] { return shortDateText(QDate::currentDate(), locale); }},
        {"<@fnprogram>", [] { return QStringLiteral("Solvanta 2.0"); }},
        {"<@snprogram>", [] { return QString::fromLatin1(Tmainfrm::kTitle); }},
        {"<@curfile>", [doc] { return doc->caption(); }},
        {"<@datetime>", [locale] { return dateTimeText(QDateTime::currentDateTime(), locale); }},
        {"<@time>", [locale] { return longTimeText(QTime::currentTime(), locale); }},
        {"<@scurfile>", [doc] { return fileNamePart(doc->caption()); }},
        {"<@language>", [&main, doc] { return main.languageNameOf(doc); }},
    };
}

// The author's addresses are settings of their own in GENERAL.
QString generalSetting(Tmainfrm &main, const char *key) {
    main.settings().reload();
    return main.settings().readString(QStringLiteral("GENERAL"), QLatin1String(key), QString());
}

void runActionMarkers(Tmainfrm &main, const Editor &e) {
    if (contains(e, "<@mail>")) main.processes().open(QStringLiteral("mailto:") + generalSetting(main, "AuthorMail"));
    if (contains(e, "<@www>")) main.processes().open(generalSetting(main, "HomePage"));
    if (contains(e, "<@clearhistory>")) main.actions().execute(QStringLiteral("actClearH"));
    if (contains(e, "<@clearsettings>")) QFile::remove(main.programFile(QStringLiteral("History.ini")));
}

// All the steps make one undoable change; a document without markers is
// left untouched (not even marked modified).
void activateMacros(Tmainfrm &main) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    Editor &e = *doc->Edit;
    e.SendScintilla(Sci::SCI_BEGINUNDOACTION);
    for (const ValueMarker &step : valueMarkers(main, doc))
        if (contains(e, step.marker)) replaceEverywhere(e, step.marker, step.value());
    e.SendScintilla(Sci::SCI_ENDUNDOACTION);
    runActionMarkers(main, e);
}

const char *const kMenuMarkers[] = {"<@username>",  "<@date>",      "<@datetime>", "<@time>",
                                    "<@fnprogram>", "<@snprogram>", "<@curfile>",  "<@scurfile>",
                                    "<@language>",  "<@mail>",      "<@www>",      "<@clearhistory>"};

} // namespace

void registerMacroCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    const auto withDocument = CommandRules::documentOpen(main);
    actions.add({.name = QStringLiteral("actActivMacro"),
                 .caption = QObject::tr("Activate Macroses"),
                 .hint = QObject::tr("Expand the macros of the document"),
                 .category = QStringLiteral("Tools"),
                 .shortcut = QKeySequence(Qt::Key_F9),
                 .execute = [&main] { activateMacros(main); },
                 .update = withDocument});
    // One command behind every marker item: the item's caption is inserted.
    actions.add({.name = QStringLiteral("actSpecial"),
                 .caption = QObject::tr("Insert Macros"),
                 .category = QStringLiteral("Tools"),
                 .execute =
                     [&main](const CommandSender &sender) {
                         TEditFrm *doc = main.activeDocument();
                         // Run on its own (not from a marker item) it does nothing.
                         if (!doc || sender.action == main.actions().action(QStringLiteral("actSpecial"))) return;
                         doc->Edit->replaceSelection(QString(sender.caption).remove(QLatin1Char('&')));
                     },
                 .update = withDocument});
    QStringList items;
    for (const char *marker : kMenuMarkers) {
        const QString name = QStringLiteral("miInsMac") + QString::fromLatin1(marker).mid(2).chopped(1);
        actions.addEntry(
            {.name = name, .command = QStringLiteral("actSpecial"), .caption = QString::fromLatin1(marker)});
        items << name;
    }
    main.defineMenu({QStringLiteral("miInsMac"), QObject::tr("Insert Macros"), items});
    main.contribute(QStringLiteral("mipTools"), QStringLiteral("macros"),
                    {QStringLiteral(">miInsMac"), QStringLiteral("actActivMacro")});
}
