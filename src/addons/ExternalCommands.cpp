// Starting other programs. Everything starts through the process seam
// (Tmainfrm::processes), with a document's path and a compiler's options as
// separate arguments, so that no file name can change what runs.
#include "ExternalCommands.h"

#include "app/CommandRules.h"
#include "app/FolderMenu.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "core/AddonFile.h"
#include "core/ExternalPrograms.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QMenu>
#include <QProcess>

namespace {

const QString kGeneral = QStringLiteral("GENERAL");

// The "Run" prompt; nothing when cancelled or left empty.
std::optional<QString> askProgram(Tmainfrm &main) {
    const auto text = main.dialogs().inputText(&main, QObject::tr("Run"), QObject::tr("Type here program name:"), {});
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

void runWithFile(Tmainfrm &main) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    const auto program = askProgram(main);
    if (!program) return;
    // The document's path is one argument as it stands; an untitled
    // document gives none.
    const QString path = doc->caption();
    main.processes().open(*program, path.isEmpty() ? QStringList{} : QStringList{path});
}

// The compiler with its options and the document's file name, in the
// document's folder; then the program an earlier compilation left, if any
// (the compiler is not waited for).
void compile(Tmainfrm &main) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    const QString path = doc->caption();
    main.settings().reload();
    const QString compiler = main.settings().readString(kGeneral, QStringLiteral("Comp"), QString());
    QStringList arguments =
        QProcess::splitCommand(main.settings().readString(kGeneral, QStringLiteral("CompOptions"), {}));
    QString folder;
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        arguments << info.fileName();
        folder = info.absolutePath() + QLatin1Char('/');
    }
    main.processes().open(compiler, arguments, folder);
    const QString program = compiledProgramOf(path);
    if (!program.isEmpty()) main.processes().open(program);
}

// The FTP client library: loaded, handed the application object, unloaded.
void showFtp(Tmainfrm &main) {
    QLibrary library(main.programFile(QStringLiteral("libraries/ftpcl.so")));
    if (!library.load()) return;
    using ShowFTP = void (*)(void *application);
    if (auto show = reinterpret_cast<ShowFTP>(library.resolve("ShowFTP"))) show(QCoreApplication::instance());
    library.unload();
}

// The "Programs" submenu: its fixed items, then one entry per line of
// "externals.cfg".
class ProgramsMenu : public QObject {
public:
    explicit ProgramsMenu(Tmainfrm &main)
        : QObject(&main), m_main(main),
          m_entries(main.createMenu(QStringLiteral("mipExt"), QObject::tr("Programs")), main.guard(),
                    [&main](const CommandSender &entry) { main.processes().open(entry.data.toString()); }) {
        m_entries.setSeparatorBeforeEntries(true);
    }

    void update() {
        // UTF-8 when it is, Windows-1251 otherwise; a missing file leaves the menu as it is.
        if (const auto bytes = AddonFile::read(m_main.programFile(QStringLiteral("externals.cfg"))))
            m_entries.setEntries(externalProgramEntries(AddonFile::iniText(*bytes)));
    }

private:
    Tmainfrm &m_main;
    FolderMenu m_entries;
};

} // namespace

void registerExternalCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    const QString tools = QStringLiteral("Tools");
    actions.add({.name = QStringLiteral("actRun"),
                 .caption = QObject::tr("Run"),
                 .hint = QObject::tr("Run a program, open a document or an address"),
                 .category = tools,
                 .shortcut = QKeySequence(Qt::Key_F5),
                 .execute = [&main] {
                     if (const auto program = askProgram(main)) main.processes().open(*program);
                 }});
    actions.add({.name = QStringLiteral("actCurRun"),
                 .caption = QObject::tr("Run With File"),
                 .hint = QObject::tr("Run a program with the active document"),
                 .category = tools,
                 .shortcut = QKeySequence(Qt::Key_F12),
                 .execute = [&main] { runWithFile(main); }});
    actions.add({.name = QStringLiteral("actCompile"),
                 .caption = QObject::tr("Compile"),
                 .hint = QObject::tr("Compile the active document with the compiler of the options"),
                 .category = tools,
                 .execute = [&main] { compile(main); },
                 .update = CommandRules::documentOpen(main)});
    auto *programs = new ProgramsMenu(main);
    actions.add({.name = QStringLiteral("actUpdateExternals"),
                 .caption = QObject::tr("Update Programs"),
                 .hint = QObject::tr("List the programs of externals.cfg again"),
                 .category = QStringLiteral("Addons"),
                 .execute = [programs] { programs->update(); }});
    actions.add({.name = QStringLiteral("actFTP"),
                 .caption = QObject::tr("FTP Client"),
                 .category = tools,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F1),
                 .execute = [&main] { showFtp(main); }});
    main.contribute(QStringLiteral("mipTools"), QStringLiteral("programs"),
                    {QStringLiteral("actRun"), QStringLiteral("actCurRun"), QStringLiteral("actCompile")});
    main.defineMenu({QStringLiteral("mipExt"), QObject::tr("Programs"), {QStringLiteral("actUpdateExternals")}});
}
