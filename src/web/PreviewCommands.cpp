// The preview commands. The external browsers see the document through a
// preview server of its folder, started when that folder is first viewed
// and stopped with the main window.
#include "PreviewCommands.h"

#include "BrowserView.h"
#include "PreviewServer.h"
#include "app/CommandRules.h"
#include "app/DiskWatch.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <stdexcept>

namespace {

// What the preview keeps for the run: one server per viewed folder, and the
// validator pane's browser once it is made. Owned by the main window.
class PreviewState : public QObject {
public:
    explicit PreviewState(Tmainfrm &main) : QObject(&main), m_main(main) {}

    PreviewServer &serverFor(const QString &folder) {
        PreviewServer *&server = m_servers[folder];
        if (!server) server = new PreviewServer(folder, this);
        if (!server->start())
            throw std::runtime_error(
                QStringLiteral("Cannot start the preview server for \"%1\".").arg(folder).toStdString());
        return *server;
    }

    QWidget *validatorView() {
        if (!m_validator) {
            m_validator = BrowserView::create(nullptr);
            m_validator->setObjectName(QStringLiteral("WebBrowser1"));
            m_main.setValidatorView(m_validator);
        }
        return m_validator;
    }

private:
    Tmainfrm &m_main;
    QHash<QString, PreviewServer *> m_servers;
    QPointer<QWidget> m_validator;
};

// Writes the document to its file and hands its address on the preview
// server to `program` (the desktop's browser when empty).
void viewInBrowser(Tmainfrm &main, PreviewState &state, const QString &program) {
    TEditFrm *doc = main.activeDocument();
    if (!doc) return;
    const QString path = doc->caption();
    if (path.isEmpty())
        throw std::runtime_error("Cannot create file \"\". The document has no file name to show it by.");
    // The same question as before a save when another program changed the file.
    if (!main.diskWatch().confirmSave(doc, path)) return;
    doc->Edit->writeLinesToFile(path);
    main.diskWatch().remember(doc, path);
    const QFileInfo file(path);
    const QString address =
        state.serverFor(file.absolutePath()).addressOf(file.fileName()).toString(QUrl::FullyEncoded);
    if (program.isEmpty())
        main.processes().open(address);
    else
        main.processes().open(program, {address});
}

void registerViewIn(Tmainfrm &main, PreviewState &state) {
    // The desktop's own browser stands for the first; the others start
    // where they are installed and do nothing where they are not.
    const struct {
        const char *name, *caption, *hint;
        QKeySequence shortcut;
        const char *program;
    } browsers[] = {
        {"actViewInIE", "View In Internet Explorer", "Show the document in the desktop's browser",
         QKeySequence(Qt::SHIFT | Qt::Key_F11), ""},
        {"actViewInMozilla", "View In Mozilla", "Show the document in Firefox", QKeySequence(Qt::SHIFT | Qt::Key_F12),
         "firefox"},
        {"actViewInOpera", "View In Opera", "Show the document in Opera", QKeySequence(Qt::SHIFT | Qt::Key_F10),
         "opera"},
    };
    const auto withText = CommandRules::documentWith(main, [](const Editor &e) { return !e.isEmptyText(); });
    QStringList names;
    for (const auto &b : browsers) {
        const QString program = QString::fromLatin1(b.program);
        names << QString::fromLatin1(b.name);
        main.actions().add({.name = names.last(),
                            .caption = QObject::tr(b.caption),
                            .hint = QObject::tr(b.hint),
                            .category = QStringLiteral("View"),
                            .shortcut = b.shortcut,
                            .execute = [&main, &state, program] { viewInBrowser(main, state, program); },
                            .update = withText});
    }
    main.contribute(QStringLiteral("mipView"), QStringLiteral("browsers"), names);
}

void registerValidator(Tmainfrm &main, PreviewState &state) {
    main.actions().add({.name = QStringLiteral("actValid"),
                        .caption = QObject::tr("Validator"),
                        .hint = QObject::tr("Show or hide the validator pane"),
                        .category = QStringLiteral("View"),
                        .execute = [&main] { main.toggleBar(Tmainfrm::Bar::Validator); },
                        .checkable = true});
    // Checked by design: the settings' default for "Valid" is this mark.
    main.actions().action(QStringLiteral("actValid"))->setChecked(true);
    main.actions().add({.name = QStringLiteral("actInitValidator"),
                        .caption = QObject::tr("Initialize XHTML Validator"),
                        .hint = QObject::tr("Load the validator page into the validator pane"),
                        .category = QStringLiteral("Tools"),
                        .execute = [&main, &state] {
                            const QString page = main.programFile(QStringLiteral("validator/validate_js.htm"));
                            if (!QFileInfo(page).isFile()) return; // no validator: nothing to do
                            BrowserView::navigate(state.validatorView(),
                                                  QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath()));
                        }});
    main.contribute(QStringLiteral("mipTools"), QStringLiteral("checks"), {QStringLiteral("actInitValidator")});
}

} // namespace

void registerPreviewCommands(Tmainfrm &main) {
    auto *state = new PreviewState(main);
    registerViewIn(main, *state);
    registerValidator(main, *state);
}
