// Dialogs answered by the test: each kind takes its answers from a queue and
// records what was asked. With no answer queued, file and input dialogs are
// cancelled and message boxes get their default button (as Enter would), else
// OK (or Cancel, or No).
#pragma once

#include "controls/Dialogs.h"

#include <QDialog>
#include <deque>
#include <functional>

class ScriptedDialogs : public Dialogs {
public:
    struct Message {
        QString caption, text;
        Icon icon;
        int buttons;
        int defaultButton = 0;
    };

    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<int> messageAnswers;
    std::deque<std::optional<QColor>> colorAnswers;
    std::deque<std::optional<QFont>> fontAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    // Plays the user in one of the application's own dialogs.
    std::function<int(QDialog &)> onExec;

    QList<Message> messages;
    QList<FileDialogState> fileDialogs; // the state each file dialog was shown with
    struct Input {
        QString caption, prompt, value;
    };
    QList<Input> inputs;     // each input dialog as shown
    QList<QFont> fontsShown; // the initial font of each font dialog

    std::optional<QString> openFile(QWidget *, FileDialogState &state) override { return file(state); }
    std::optional<QString> saveFile(QWidget *, FileDialogState &state) override { return file(state); }
    // Takes one queued answer; several names in it are separated by "\n".
    std::optional<QStringList> openFiles(QWidget *, FileDialogState &state) override {
        const auto answer = file(state);
        if (!answer) return std::nullopt;
        return answer->split(QLatin1Char('\n'));
    }
    std::optional<QString> inputText(QWidget *, const QString &caption, const QString &prompt,
                                     const QString &value) override {
        inputs << Input{caption, prompt, value};
        return take(inputAnswers);
    }
    int message(QWidget *, const QString &caption, const QString &text, Icon icon, int buttons,
                int defaultButton = 0) override {
        messages << Message{caption, text, icon, buttons, defaultButton};
        if (!messageAnswers.empty()) {
            const int a = messageAnswers.front();
            messageAnswers.pop_front();
            return a;
        }
        if (buttons & defaultButton) return defaultButton;
        return (buttons & Ok) ? Ok : (buttons & Cancel) ? Cancel : No;
    }
    std::optional<QColor> color(QWidget *, const QColor &) override { return take(colorAnswers); }
    std::optional<QFont> font(QWidget *, const QFont &initial) override {
        fontsShown << initial;
        return take(fontAnswers);
    }
    std::optional<QString> folder(QWidget *, const QString &, const QString &) override { return take(folderAnswers); }
    bool printerSetup(QWidget *, QPrinter *) override { return false; }
    int exec(QDialog &dialog) override { return onExec ? onExec(dialog) : int(QDialog::Rejected); }

private:
    template <class T> static std::optional<T> take(std::deque<std::optional<T>> &queue) {
        std::optional<T> v;
        if (!queue.empty()) {
            v.swap(queue.front());
            queue.pop_front();
        }
        return v;
    }
    std::optional<QString> file(FileDialogState &state) {
        fileDialogs << state;
        auto answer = take(fileAnswers);
        if (answer) state.fileName = answer->section(QLatin1Char('\n'), 0, 0);
        return answer;
    }
};
