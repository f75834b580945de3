// A main window over a fresh temporary program folder, its dialogs scripted,
// on the offscreen platform. Commands are run by their action names.
#pragma once

#include "ScriptedDialogs.h"
#include "ScriptedProcesses.h"
#include "app/Tmainfrm.h"

#include <QTemporaryDir>
#include <memory>

class TEditFrm;
class Editor;

class MainWindowFixture {
public:
    // `prepare` may fill the program folder before the window starts.
    explicit MainWindowFixture(const QStringList &arguments = {},
                               const std::function<void(const QString &dir)> &prepare = {});
    ~MainWindowFixture();

    Tmainfrm &main() { return *m_main; }
    ScriptedDialogs &dialogs() { return *m_dialogs; }
    // What the window would have started; nothing starts in a test.
    ScriptedProcesses &processes() { return *m_processes; }
    QString dir() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    int terminations() const { return m_terminations; }

    // Shows the window (the first show creates the first document window).
    void show();
    bool run(const QString &action);
    TEditFrm *doc();
    Editor *edit();

    static QByteArray readFile(const QString &path);
    static void writeFile(const QString &path, const QByteArray &bytes);

private:
    QTemporaryDir m_dir;
    ScriptedDialogs *m_dialogs = nullptr;
    ScriptedProcesses *m_processes = nullptr;
    std::unique_ptr<Tmainfrm> m_main;
    int m_terminations = 0;
};
