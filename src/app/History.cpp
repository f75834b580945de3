// The history file is opened for each operation; the menu mirrors it.
#include "History.h"

#include "DocumentFiles.h"
#include "Tmainfrm.h"
#include "core/SettingsStore.h"

#include <QFileInfo>
#include <QMenu>

namespace {
const QString HISTORY = QStringLiteral("HISTORY");
}

History::History(Tmainfrm &main)
    : m_main(main), m_entries(main.createMenu(QStringLiteral("miHistory"), QObject::tr("History")), main.guard(),
                              [this](const CommandSender &item) { open(item.data.toString()); }) {
    main.actions().add({.name = QStringLiteral("actClearH"),
                        .caption = QObject::tr("Clear History"),
                        .category = QStringLiteral("File"),
                        .execute = [this] { clear(); }});
    QMenu *m = menu();
    m->addAction(main.actions().action(QStringLiteral("actClearH")));
    m_entries.setSeparatorBeforeEntries(true);
    QObject::connect(m, &QMenu::aboutToShow, m, [this] { m_main.guard().run([this] { fillStaleMenu(); }); });
}

QString History::fileName() const { return m_main.programFile(QStringLiteral("History.ini")); }

QStringList History::entries() const {
    // The section is read in one pass: the history may hold 65535 entries.
    const QHash<QString, QString> values = SettingsStore(fileName()).readSection(HISTORY);
    qint64 count = 0;
    if (!parseSettingsInteger(values.value(QStringLiteral("count")), &count)) count = 0;
    // A huge "Count" reads no further than the entries that can be shown.
    count = std::min<qint64>(count, qint64(m_main.run().Maxf) + 1);
    QStringList list;
    list.reserve(std::max<qint64>(count, 0));
    for (qint64 i = 1; i <= count; ++i) list << values.value(QStringLiteral("file%1").arg(i));
    return list;
}

// Inside the update of `ini`: entries() reads the file as it is now.
void History::addEntry(SettingsStore &ini, const QString &path) {
    QStringList list = entries();
    const QString lower = path.toLower();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].toLower() == lower) {
            list.removeAt(i);
            break;
        }
    }
    list.prepend(path);
    const int n = std::min<int>(list.size(), m_main.run().Maxf);
    QList<std::pair<QString, QString>> section{{QStringLiteral("Count"), QString::number(n)}};
    for (int i = 0; i < n; ++i) section.append({QStringLiteral("File%1").arg(i + 1), list[i]});
    ini.replaceSection(HISTORY, section);
}

void History::AddToHistory(const QString &path) {
    // A history that cannot be written is logged; the load or save that
    // called this goes on. Read and written under the program folder's lock,
    // in one write: another instance never sees a half-written history.
    const bool written = m_main.guard().run([&] {
        SettingsStore ini(fileName());
        ini.update([&] { addEntry(ini, path); });
    });
    // When the log cannot take it either (a full disk), the user is told, once.
    if (!written && !m_main.guard().lastRecordWritten() && !m_failureTold) {
        m_failureTold = true;
        m_main.showError(QObject::tr("The history could not be saved to \"%1\". %2")
                             .arg(fileName(), m_main.guard().lastErrorHint()));
    }
    RebuildHistoryMenu();
}

void History::RebuildHistoryMenu() {
    const QStringList list = entries();
    const int shown = std::min<int>(list.size(), m_main.run().Maxf);
    // Each item added to or taken from a menu costs the toolkit a pass over
    // the menu's items: a long history fills the menu when it is opened, so
    // that start-up and every load and save stay quick.
    m_menuStale = shown > kItemsBuiltAtOnce;
    fillMenu(m_menuStale ? QStringList() : list.mid(0, shown));
}

void History::fillMenu(const QStringList &shown) {
    QList<MenuEntry> items;
    items.reserve(shown.size());
    for (const QString &path : shown)
        if (!path.isEmpty()) items.append({path, path}); // the whole path is the caption
    m_entries.setEntries(items);
}

void History::fillStaleMenu() {
    if (!m_menuStale) return;
    m_menuStale = false;
    const QStringList list = entries();
    fillMenu(list.mid(0, std::min<int>(list.size(), m_main.run().Maxf)));
}

// Always read as single-byte text, whatever UseUnicode says.
void History::open(const QString &path) {
    if (!QFileInfo(path).isFile()) return; // a vanished file does nothing
    m_main.files().openDocument(path, FileForm::SingleByte);
}

void History::clear() {
    SettingsStore ini(fileName());
    ini.eraseSection(HISTORY);
    RebuildHistoryMenu();
}
