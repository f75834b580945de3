// The main-window fixture.
#include "MainWindowFixture.h"

#include "program/ProgramSubsystems.h"

#include "app/Editor.h"
#include "app/TEditFrm.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Starts a main window over a temporary folder with its dialogs and processes scripted, then lets
// tests run its actions by name and reach the active document. `prepare` comes first, since files
// it writes must exist before the window is built. The raw pointers to the scripted objects are
// taken before ownership moves to the window.
MainWindowFixture::MainWindowFixture(const QStringList &arguments,
                                     const std::function<void(const QString &)> &prepare) {
    if (prepare) prepare(m_dir.path());
    auto dialogs = std::make_unique<ScriptedDialogs>();
    m_dialogs = dialogs.get();
    m_main = std::make_unique<Tmainfrm>(m_dir.path(), arguments, programSubsystems(), std::move(dialogs));
    auto processes = std::make_unique<ScriptedProcesses>();
    m_processes = processes.get();
    m_main->setProcesses(std::move(processes));
    m_main->setTerminate([this] { ++m_terminations; });
}

MainWindowFixture::~MainWindowFixture() = default;

void MainWindowFixture::show() {
    m_main->show();
    QCoreApplication::processEvents();
}

bool MainWindowFixture::run(const QString &action) { return m_main->actions().execute(action); }

TEditFrm *MainWindowFixture::doc() { return m_main->activeDocument(); }

Editor *MainWindowFixture::edit() {
    TEditFrm *d = doc();
    return d ? d->Edit : nullptr;
}

QByteArray MainWindowFixture::readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void MainWindowFixture::writeFile(const QString &path, const QByteArray &bytes) {
    // Creates missing parent folders, so a test can write "site/img/logo.png" into an empty
    // program folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure too. QFAIL returns from this helper only.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        QFAIL(qPrintable(QStringLiteral("cannot write %1").arg(path)));
}
