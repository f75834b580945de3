// The spelling checker of a main window: the Russian and English
// dictionaries (loaded on a worker thread when a document first needs them,
// not before the main window has painted once),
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
    // The checker once the dictionaries are loaded (or known unusable);
    // before that nullptr, and the first call starts the loading.
    SpellChecker *checker();

    // "Add to Dictionary": into the personal word list; "Ignore All": for
    // this run. Every document is checked again.
    void addToDictionary(const QString &word);
    void ignoreAll(const QString &word);

    // Tells about dictionaries whose files are not there, without loading.
    void tellMissingDictionaries();

private:
    struct Language {
        SpellWords::Script script;
        QString name; // the files' name: "ru_RU"
        std::shared_future<DictionaryLoad> load;
    };
    Tmainfrm &m_main;
    SpellChecker m_checker;
    PersonalWordList m_personal;
    std::vector<Language> m_languages;
    bool m_started = false, m_loading = false, m_ready = false;
    bool m_painted = false; // the main window has painted once
    QTimer m_poll;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    void start();
    void loadDictionaries();
    void poll();
    void recheckDocuments();
    // Shows the problems the settings do not record as told already.
    void tell(const QStringList &names, const QStringList &problems);
};

// The start-up step: the note about missing dictionaries once the message
// loop runs.
void startSpelling(Tmainfrm &main);
