// The spelling checker of a main window: the Russian and English
// dictionaries, each loaded on a worker thread once a word of its script is
// first checked (not before the main window has painted once): a text with
// no Latin word never takes the English one's memory;
// the personal word list of the program folder and the words ignored until
// the program closes. It tells once when a dictionary cannot be used.
#pragma once

#include "HunspellDictionary.h"
#include "core/PersonalWordList.h"
#include "core/SpellChecker.h"

#include <QObject>
#include <QTimer>

class ErrorGuard;
class Tmainfrm;

class SpellService : public QObject {
    Q_OBJECT
public:
    // The dictionaries' folder: the system's.
    static constexpr auto kDictionaryFolder = "/usr/share/hunspell";
    static constexpr auto kRussian = "ru_RU";
    static constexpr auto kEnglish = "en_US";

    explicit SpellService(Tmainfrm &main);
    // The service of `main`, made on first use.
    static SpellService &of(Tmainfrm &main);
    // Tests only: the folder the dictionaries are taken from; empty: the system's.
    static void setDictionaryFolderForTesting(const QString &folder);

    const ErrorGuard &guard() const;
    // The checker; the first call reads the personal word list. A word
    // whose dictionary is not in yet is Waiting, and starts its loading.
    SpellChecker &checker();
    // A dictionary is wanted and not in yet: the documents are checked
    // again once it is.
    bool isLoading() const;
    // Waits for the dictionaries wanted so far, for a command that needs
    // them now (the suggestions of a word).
    void finishLoading();

    // "Add to Dictionary": into the personal word list; "Ignore All": for
    // this run. Every document is checked again.
    void addToDictionary(const QString &word);
    void ignoreAll(const QString &word);

    // Tells about dictionaries whose files are not there, without loading.
    void tellMissingDictionaries();

private:
    struct Language {
        SpellWords::Script script;
        QString name;                            // the files' name: "ru_RU"
        bool wanted = false;                     // a word of its script was met
        std::shared_future<DictionaryLoad> load; // started
        bool in = false;                         // given to the checker
    };
    Tmainfrm &m_main;
    SpellChecker m_checker;
    PersonalWordList m_personal;
    std::vector<Language> m_languages;
    bool m_started = false;
    bool m_painted = false; // the main window has painted once
    bool m_delayed = false; // a load waits for the first paint, or the delay
    QTimer m_poll;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    void start();
    void want(SpellWords::Script script);
    void loadWanted();
    void poll();
    void recheckDocuments();
    // Shows the problems the settings do not record as told already;
    // `usable` loaded well and are told about again should they go.
    void tell(const QStringList &names, const QStringList &problems, const QStringList &usable = {});
};

// The start-up step: the note about missing dictionaries once the message
// loop runs.
void startSpelling(Tmainfrm &main);
