// The spelling switch and the spelling entries of the editor's context menu.
#include "SpellCommands.h"

#include "DocumentSpeller.h"
#include "SpellService.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

using Sci = QsciScintillaBase;

// Ties spelling to the main window: each new document gets a DocumentSpeller, and a shared
// SpellingMenu watches its editor for context menu requests. A request leaves an editor and a
// position behind; as the menu opens, fill asks the speller for the misspelt word there and keeps
// it as the target. The commands registered at the end read that target, so replacing, adding and
// ignoring act on the word of the last opening. The target lives until just after the menu hides,
// or until a command has used it.
const QString kSwitch = QStringLiteral("actSpelling");
const QString kReplace = QStringLiteral("actSpellingReplace");
const QString kAdd = QStringLiteral("actAddToDictionary");
const QString kIgnore = QStringLiteral("actIgnoreAll");

// Registration and fill both build the name here, so that suggestion 0 is found again as
// "miSpellSuggestion0".
QString suggestionEntry(int i) { return QStringLiteral("miSpellSuggestion%1").arg(i); }

// The spelling part of the context menu: it notes where the menu was asked
// for, and as the menu opens on a misspelt word it puts the suggestions and
// the two list commands at its top.
class SpellingMenu : public QObject {
public:
    explicit SpellingMenu(Tmainfrm &main) : QObject(&main), m_main(main) {
        setObjectName(QStringLiteral("SpellingMenu"));
    }

    // The misspelt word the menu was opened on.
    struct Target {
        // Turns null when the editor is destroyed, and hasTarget is false from then on.
        QPointer<QsciScintilla> editor;
        DocumentSpeller::Misspelling word;
        QStringList suggestions;
    };
    const Target &target() const { return m_target; }
    bool hasTarget() const { return !m_target.editor.isNull(); }
    void clearTarget() { m_target = {}; }

    // Requests may arrive at the editor or at its viewport, so both are filtered. The popup menu
    // is shared by the editors and connected once; a second connection would run fill twice for
    // one opening.
    void watch(Editor *editor) {
        editor->installEventFilter(this);
        editor->viewport()->installEventFilter(this);
        if (m_menu) return;
        m_menu = m_main.menu(QStringLiteral("popup"));
        if (!m_menu) return;
        connect(m_menu, &QMenu::aboutToShow, this, [this] { m_main.guard().run([this] { fill(); }); });
        // A chosen entry runs after the menu has closed: the word is kept for it
        // until then, and no longer.
        connect(m_menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, [this] { clearTarget(); }); });
    }

    // `index` is the number an entry carries as its data. With three suggestions 0 to 2 are taken,
    // and 3 returns without touching the text.
    void replaceWith(int index) {
        QsciScintilla *e = m_target.editor;
        if (!e || index < 0 || index >= m_target.suggestions.size()) return;
        // A reference into m_target: it must not be used after clearTarget.
        const DocumentSpeller::Misspelling &w = m_target.word;
        // The word must still be there as it was when the menu opened.
        QByteArray now(w.end - w.start, Qt::Uninitialized);
        // Scintilla writes a closing NUL after the text, which falls on the terminator QByteArray
        // keeps beyond its size: for a word from 10 to 15 that is five bytes and the NUL.
        e->SendScintilla(Sci::SCI_GETTEXTRANGE, w.start, w.end, now.data());
        if (QString::fromUtf8(now) != w.word) return;
        const QByteArray with = m_target.suggestions[index].toUtf8();
        // Groups the deletion and the insertion, so that one undo brings the old word back.
        e->SendScintilla(Sci::SCI_BEGINUNDOACTION);
        e->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(w.start), w.end);
        // The length counts bytes, not letters: five Cyrillic letters are 10 in UTF-8.
        e->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(with.size()), with.constData());
        e->SendScintilla(Sci::SCI_ENDUNDOACTION);
        clearTarget();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::ContextMenu) {
            auto *e = qobject_cast<QsciScintilla *>(watched);
            // The viewport is a child of the editor it belongs to.
            if (!e) e = qobject_cast<QsciScintilla *>(watched->parent());
            if (e) note(e, watched, static_cast<QContextMenuEvent *>(event));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Tmainfrm &m_main;
    QPointer<QMenu> m_menu;
    QPointer<QsciScintilla> m_asked; // where the menu was asked for
    // Also -1 when a click was not close to text.
    long m_askedAt = -1;
    Target m_target;
    QList<QAction *> m_inserted;   // put into the menu at its last opening
    QList<QAction *> m_separators; // of those, the ones made here

    // A request that did not come from the mouse is about the caret, wherever the pointer happens
    // to be.
    void note(QsciScintilla *e, QObject *watched, QContextMenuEvent *event) {
        m_asked = e;
        if (event->reason() != QContextMenuEvent::Mouse) {
            m_askedAt = e->SendScintilla(Sci::SCI_GETCURRENTPOS);
            return;
        }
        // Scintilla counts points from the viewport's corner, so a position relative to the editor
        // is converted first.
        const QPoint p = watched == e ? e->viewport()->mapFrom(e, event->pos()) : event->pos();
        m_askedAt = e->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(p.x()), long(p.y()));
    }

    // Takes out what the last opening put in before looking up the word, so a menu opened on a
    // correct word shows no old suggestions. The commands' actions are only removed, for they are
    // used again; the separators are deleted and made anew.
    void fill() {
        for (QAction *a : std::as_const(m_inserted)) m_menu->removeAction(a);
        m_inserted.clear();
        qDeleteAll(m_separators);
        m_separators.clear();
        clearTarget();
        // Taken and emptied at once: a later opening without a request of its own finds no editor
        // here.
        QsciScintilla *e = std::exchange(m_asked, nullptr);
        DocumentSpeller *speller = DocumentSpeller::of(e);
        SpellChecker &checker = SpellService::of(m_main).checker();
        const auto word = speller ? speller->misspellingAt(m_askedAt) : std::nullopt;
        if (!word) {
            m_main.actions().updateAll();
            return;
        }
        // Set before updateAll runs below, since the commands' update handlers read the target.
        m_target = {e, *word, checker.suggestions(word->word)};
        QList<QAction *> entries;
        for (int i = 0; i < m_target.suggestions.size(); ++i) {
            // Actions are registered only for numbers below kMaxSuggestions, so the list must not
            // be longer than that.
            QAction *a = m_main.actions().action(suggestionEntry(i));
            // A single ampersand would mark a shortcut letter: "R&D" becomes "R&&D" and shows as
            // "R&D". Only a copy is changed, so the replacement text stays as suggested.
            a->setText(QString(m_target.suggestions[i]).replace(QLatin1Char('&'), QLatin1String("&&")));
            entries << a;
        }
        entries << separator() << m_main.actions().action(kAdd) << m_main.actions().action(kIgnore) << separator();
        m_main.actions().updateAll();
        // Null for an empty menu, in which case insertActions appends.
        QAction *first = m_menu->actions().value(0);
        m_menu->insertActions(first, entries);
        m_inserted = entries;
    }

    QAction *separator() {
        auto *a = new QAction(this);
        a->setSeparator(true);
        m_separators << a;
        return a;
    }
};

// SpellingMenu declares no Q_OBJECT, so its type does not tell it from other objects in this
// search: the name must be unique among the main window's direct children.
SpellingMenu &menuOf(Tmainfrm &main) {
    auto *m = main.findChild<SpellingMenu *>(QStringLiteral("SpellingMenu"), Qt::FindDirectChildrenOnly);
    return m ? *m : *new SpellingMenu(main);
}

DocumentSpeller *activeSpeller(Tmainfrm &main) {
    TEditFrm *doc = main.activeDocument();
    return doc ? DocumentSpeller::of(doc->Edit) : nullptr;
}

} // namespace

// Has to run before documents are created: only those announced by documentCreated afterwards get
// a speller and a watched editor here.
void registerSpellCommands(Tmainfrm &main) {
    SpellService &service = SpellService::of(main);
    SpellingMenu &menu = menuOf(main);
    QObject::connect(&main, &Tmainfrm::documentCreated, &service, [&service, &menu](TEditFrm *doc) {
        new DocumentSpeller(*doc->Edit, service);
        menu.watch(doc->Edit);
    });

    ActionList &actions = main.actions();
    actions.add({.name = kSwitch,
                 .caption = QObject::tr("&Spelling"),
                 .hint = QObject::tr("Underline the misspelt words of the active document"),
                 .category = QStringLiteral("Tools"),
                 .execute =
                     [&main] {
                         DocumentSpeller *s = activeSpeller(main);
                         if (!s) return;
                         // isOn first follows the highlighter, so the switch flips the state in
                         // force now.
                         s->setOn(!s->isOn());
                         main.actions().action(kSwitch)->setChecked(s->isOn());
                     },
                 .update =
                     [&main](QAction &a) {
                         DocumentSpeller *s = activeSpeller(main);
                         a.setEnabled(s);
                         a.setChecked(s && s->isOn());
                     },
                 .checkable = true});
    const auto onWord = [&menu](QAction &a) { a.setEnabled(menu.hasTarget()); };
    actions.add({.name = kReplace,
                 .caption = QObject::tr("Replace with Suggestion"),
                 .hint = QObject::tr("Replace the misspelt word with the suggestion"),
                 .category = QStringLiteral("Tools"),
                 .execute = [&menu](const CommandSender &s) { menu.replaceWith(s.data.toInt()); },
                 .update =
                     [&menu](QAction &a) {
                         // Only replacing changes the text, so only it is barred in a read-only
                         // editor; adding and ignoring need just a word.
                         const QsciScintilla *e = menu.target().editor;
                         a.setEnabled(e && !e->isReadOnly());
                     }});
    for (int i = 0; i < SpellChecker::kMaxSuggestions; ++i)
        actions.addEntry({.name = suggestionEntry(i),
                          .command = kReplace,
                          .caption = QString(),
                          .data = i,
                          .hint = QObject::tr("Replace the misspelt word with this one")});
    actions.add({.name = kAdd,
                 .caption = QObject::tr("&Add to Dictionary"),
                 .hint = QObject::tr("Keep the word in the personal word list: it is no longer underlined"),
                 .category = QStringLiteral("Tools"),
                 .execute =
                     [&main, &menu] {
                         // Copied before clearTarget resets the string.
                         const QString word = menu.target().word.word;
                         menu.clearTarget();
                         SpellService::of(main).addToDictionary(word);
                     },
                 .update = onWord});
    actions.add({.name = kIgnore,
                 .caption = QObject::tr("&Ignore All"),
                 .hint = QObject::tr("Accept the word everywhere until Velmora closes"),
                 .category = QStringLiteral("Tools"),
                 .execute =
                     [&main, &menu] {
                         const QString word = menu.target().word.word;
                         menu.clearTarget();
                         SpellService::of(main).ignoreAll(word);
                     },
                 .update = onWord});
    main.contribute(QStringLiteral("mipTools"), QStringLiteral("checks"), {kSwitch});
}
