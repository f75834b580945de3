// The interface language of one main window. It reads "NAME.lng" from the
// languages folder and gives every window of the main window its texts:
// each window when it is first shown, all of them when the language changes.
// Texts are found by object name: the window's class names the section, a
// control's object name and property name the key ("btnApply.Caption",
// "actNew.Hint"). What a file lacks shows the built-in (English) text.
// Shown message texts are translated through the "ResourceStrings" of the
// file and of "english.lng", which holds the built-in texts.
#pragma once

#include "core/LanguageFile.h"

#include <QObject>
#include <functional>

class QWidget;
class Tmainfrm;

class Translator : public QObject {
    Q_OBJECT
public:
    static constexpr auto kBuiltIn = "english";

    // The one translator of `main`, made on first use.
    static Translator &of(Tmainfrm &main);

    void setFolder(const QString &folder);
    const QString &folder() const { return m_folder; }
    // The language names of the folder's "*.lng" files.
    QStringList languages() const;

    const QString &language() const { return m_language; }
    // Reads the language's file and translates every window of the main
    // window again. A name without a readable file changes nothing and
    // gives false.
    bool setLanguage(const QString &name);

    // Gives one window (the main window, a dialog, a document window) the
    // texts of the current language.
    void translateWindow(QWidget *window);
    // A message text, its placeholders filled in, in the current language.
    QString message(const QString &text) const { return m_messages.translate(text); }

    // The section of a window: its class name, or for a window of a plain
    // library class its object name.
    static QString sectionOf(const QWidget *window);
    // Calls `visit(key, text)` for every text of `window` that a language
    // file may give, with its built-in text: what english.lng is made of.
    static void walkBuiltInTexts(QWidget *window, const std::function<void(const QString &, const QString &)> &visit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Translator(Tmainfrm &main);

    Tmainfrm &m_main;
    QString m_folder;
    QString m_language = QString::fromLatin1(kBuiltIn);
    LanguageFile m_file;
    MessageTranslation m_messages;
    int m_generation = 0; // counts the language changes

    bool belongsToMain(QWidget *w) const;
    void translateAll();
};
