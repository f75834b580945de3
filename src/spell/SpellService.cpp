// The main window's spelling checker and its dictionaries.
#include "SpellService.h"

#include "DocumentSpeller.h"
#include "app/Editor.h"
#include "app/MainSettings.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"

#include <QEvent>
#include <QFileInfo>
#include <algorithm>
#include <chrono>

namespace {

// Keeps the main window's spelling checker and brings in its dictionaries when they are first
// needed. The checker reports a script it wants; the language is marked, its load starts on a
// worker thread at once or after the first paint, and a timer polls until the wanted loads have
// ended. Each result goes to the checker, failures are told to the user, and the open documents
// are woken. Accepted words take the shorter way: into the checker, then a recheck of the
// documents. The folder held here, if set, replaces the usual one.
QString &folderForTesting() {
    static QString folder;
    return folder;
}

// Asked anew at each load, so another folder must be set before loading starts; a language already
// loaded keeps its dictionary.
QString dictionaryFolder() {
    return folderForTesting().isEmpty() ? QString::fromLatin1(SpellService::kDictionaryFolder) : folderForTesting();
}

// The settings key that records the dictionaries already told unusable.
const QString kSection = QStringLiteral("VELMORA");
// The value is a list of dictionary names joined by commas.
const QString kToldKey = QStringLiteral("SpellingNotice");

// At most this long after they are first needed the dictionaries are made,
// also when the main window has not painted by then.
constexpr int kLoadDelayMs = 200;

} // namespace

SpellService::SpellService(Tmainfrm &main)
    : QObject(&main), m_main(main), m_personal(main.programFile(QLatin1String(PersonalWordList::kFileName))) {
    setObjectName(QStringLiteral("SpellService"));
    m_languages = {{SpellWords::Script::Cyrillic, QLatin1String(kRussian), {}},
                   {SpellWords::Script::Latin, QLatin1String(kEnglish), {}}};
    // A future sends no signal when it is ready, so it is asked every 20 ms, and only while a
    // wanted dictionary is still out.
    m_poll.setInterval(20);
    connect(&m_poll, &QTimer::timeout, this, [this] { guard().run([this] { poll(); }); });
    main.installEventFilter(this); // sees the main window's first paint
}

// The constructor makes the service a named child of the main window, so the first call creates it
// and later calls find that same one.
SpellService &SpellService::of(Tmainfrm &main) {
    auto *s = main.findChild<SpellService *>(QStringLiteral("SpellService"), Qt::FindDirectChildrenOnly);
    return s ? *s : *new SpellService(main);
}

void SpellService::setDictionaryFolderForTesting(const QString &folder) { folderForTesting() = folder; }

const ErrorGuard &SpellService::guard() const { return m_main.guard(); }

SpellChecker &SpellService::checker() {
    if (!m_started) start();
    return m_checker;
}

// True from the moment a dictionary is wanted, even before its load has started. A failed load
// counts as in and ends the wait too.
bool SpellService::isLoading() const {
    return std::any_of(m_languages.begin(), m_languages.end(), [](const Language &l) { return l.wanted && !l.in; });
}

// Runs once, inside whichever call first asks for the checker.
void SpellService::start() {
    m_started = true;
    const QString refused = m_personal.load();
    m_checker.accept(m_personal.words());
    m_checker.setDictionariesOnDemand([this](SpellWords::Script script) { want(script); });
    // Shown from the event loop, because start may be running in the middle of other work, such as
    // filling the context menu.
    if (!refused.isEmpty())
        QTimer::singleShot(0, this, [this, refused] {
            m_main.showMessage(tr("The personal word list \"%1\" was not read: %2\n\nWords added to the dictionary "
                                  "now are kept until Velmora closes; the file is left as it is.")
                                   .arg(m_personal.path(), refused),
                               Dialogs::Icon::Warning);
        });
}

void SpellService::want(SpellWords::Script script) {
    for (Language &l : m_languages)
        if (l.script == script) l.wanted = true;
    // Making a dictionary keeps a core busy for a while: a window on screen
    // paints first (or after a short wait when it does not paint).
    if (!m_main.isVisible() || m_painted) {
        loadWanted();
    } else if (!m_delayed) {
        // One timer is enough: a second script wanted during the wait is picked up by the same
        // loadWanted.
        m_delayed = true;
        QTimer::singleShot(kLoadDelayMs, this, [this] { guard().run([this] { loadWanted(); }); });
    }
}

bool SpellService::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &m_main && event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        m_main.removeEventFilter(this);
        // The paint event is seen before the window handles it, so loading waits for the next
        // turn. The delay timer may call loadWanted as well; the second call starts nothing twice.
        if (m_delayed) QTimer::singleShot(0, this, [this] { guard().run([this] { loadWanted(); }); });
    }
    return QObject::eventFilter(watched, event);
}

// Can be called repeatedly: a language with a valid future is already loading or loaded and is
// passed over.
void SpellService::loadWanted() {
    for (Language &l : m_languages)
        if (l.wanted && !l.load.valid()) l.load = loadDictionary(dictionaryFolder(), l.name);
    if (isLoading()) m_poll.start();
}

// Blocks until the started loads have ended, without waiting for a paint, and takes their results
// in the same call. Languages nobody wanted have no load and are skipped.
void SpellService::finishLoading() {
    loadWanted();
    for (const Language &l : m_languages)
        if (l.load.valid()) l.load.wait();
    poll();
}

void SpellService::poll() {
    QStringList names, problems, usable;
    for (Language &l : m_languages) {
        // Waiting for zero seconds only asks whether the result is there and never blocks the
        // event loop.
        if (l.in || !l.load.valid() || l.load.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
        const DictionaryLoad &loaded = l.load.get();
        m_checker.setDictionary(l.script, loaded.dictionary);
        // Set after a failure too; otherwise isLoading would stay true and the timer would never
        // stop.
        l.in = true;
        if (loaded.dictionary) {
            usable << l.name;
        } else {
            names << l.name;
            problems << loaded.problem;
        }
    }
    if (!isLoading()) m_poll.stop();
    if (names.isEmpty() && usable.isEmpty()) return;
    // Called even when nothing failed, so that usable dictionaries are struck off the list of
    // those told about.
    tell(names, problems, usable);
    for (TEditFrm *doc : m_main.documents())
        if (DocumentSpeller *speller = DocumentSpeller::of(doc->Edit)) speller->dictionaryArrived();
}

// Looks only for the files and loads nothing. The first missing file settles a language, so each
// name appears once. No dictionary is reported as usable, since existing files may still fail to
// load.
void SpellService::tellMissingDictionaries() {
    QStringList names, problems;
    for (const Language &l : m_languages) {
        for (const char *ext : {".aff", ".dic"}) {
            const QString path = dictionaryFolder() + QLatin1Char('/') + l.name + QLatin1String(ext);
            if (QFileInfo::exists(path)) continue;
            names << l.name;
            problems << tr("\"%1\" is missing.").arg(path);
            break;
        }
    }
    if (!names.isEmpty()) tell(names, problems);
}

// `names` and `problems` run in parallel. With "A,B" stored, B and C failing and A usable, the
// message names only C, and "B,C" is stored.
void SpellService::tell(const QStringList &names, const QStringList &problems, const QStringList &usable) {
    SettingsStore &s = m_main.settings();
    const auto &row = mainSettingRow(kSection, kToldKey);
    const QString stored = std::get<QString>(readSetting(s, row, m_main));
    QStringList told = stored.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList news;
    // Must come before the failures join `told`, or none of them would be news.
    for (int i = 0; i < names.size(); ++i)
        if (!told.contains(names[i])) news << names[i] + QStringLiteral(": ") + problems[i];
    // A dictionary that loads again is told about again should it go.
    told.removeIf([&usable](const QString &n) { return usable.contains(n); });
    for (const QString &n : names)
        if (!told.contains(n)) told << n;
    if (told.join(QLatin1Char(',')) != stored) writeSetting(s, row.section, row.key, told.join(QLatin1Char(',')));
    if (news.isEmpty()) return;
    m_main.showMessage(tr("These spelling dictionaries cannot be used, so the words of their languages are not "
                          "checked:\n\n%1\n\nThe packages hunspell-ru and hunspell-en-us install the Russian and "
                          "English dictionaries.")
                           .arg(news.join(QLatin1Char('\n'))),
                       Dialogs::Icon::Warning);
}

// An accepted word may occur in every open document, not just the active one.
void SpellService::recheckDocuments() {
    for (TEditFrm *doc : m_main.documents())
        if (DocumentSpeller *speller = DocumentSpeller::of(doc->Edit)) speller->recheckAll();
}

// The checker accepts the word before the file is touched, so a failed write costs only its being
// kept for later runs.
void SpellService::addToDictionary(const QString &word) {
    m_checker.accept(word);
    recheckDocuments();
    if (!m_personal.writable()) return; // the file was refused, and the user told so
    try {
        m_personal.add(word);
    } catch (const std::exception &e) {
        m_main.showError(tr("\"%1\" is accepted until Velmora closes, but it could not be added to the personal "
                            "word list. %2")
                             .arg(word, QString::fromUtf8(e.what())));
    }
}

// The personal list is left alone, so the word is accepted only as long as this checker lives.
void SpellService::ignoreAll(const QString &word) {
    m_checker.accept(word);
    recheckDocuments();
}

// Puts the notice off to the event loop, so the caller is not held up by a message. With the
// service as context, the call is dropped if the service is gone by then.
void startSpelling(Tmainfrm &main) {
    SpellService &service = SpellService::of(main);
    QTimer::singleShot(0, &service,
                       [&service] { service.guard().run([&service] { service.tellMissingDictionaries(); }); });
}
