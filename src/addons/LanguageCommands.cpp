// Language commands: the submenu of language files and the switch.
#include "LanguageCommands.h"

#include "Translator.h"
#include "app/FolderMenu.h"
#include "app/Tmainfrm.h"

#include <QMenu>

namespace {

QString languagesFolder(Tmainfrm &main) { return main.programFile(QStringLiteral("languages")); }

// The submenu's entries, made once the menus exist.
class LanguageMenu : public QObject {
public:
    static LanguageMenu &of(Tmainfrm &main) {
        auto *m = main.findChild<LanguageMenu *>(QStringLiteral("LanguageMenu"), Qt::FindDirectChildrenOnly);
        return m ? *m : *new LanguageMenu(main);
    }

    void rebuild() {
        if (!m_entries) {
            QMenu *menu = m_main.menu(QStringLiteral("mipLang"));
            if (!menu) return;
            m_entries = std::make_unique<FolderMenu>(menu, m_main.guard(), [this](const CommandSender &sender) {
                m_main.actions().execute(QStringLiteral("actLang"), sender);
            });
            m_entries->setSeparatorBeforeEntries(true);
        }
        auto entries = folderEntries(languagesFolder(m_main), QStringLiteral("*.lng"));
        if (!entries) return; // no folder: the menu stays as it is
        // The caption is the language's name: the entries keep no path.
        for (MenuEntry &e : *entries) e.data.clear();
        m_entries->setEntries(*entries);
    }

private:
    explicit LanguageMenu(Tmainfrm &main) : QObject(&main), m_main(main) {
        setObjectName(QStringLiteral("LanguageMenu"));
    }
    Tmainfrm &m_main;
    std::unique_ptr<FolderMenu> m_entries;
};

void useLanguagesFolder(Tmainfrm &main) {
    Translator &translator = Translator::of(main);
    translator.setFolder(languagesFolder(main));
    main.setMessageTranslation([&translator](const QString &text) { return translator.message(text); });
}

void actLangExecute(Tmainfrm &main, const CommandSender &sender) {
    useLanguagesFolder(main);
    Translator &translator = Translator::of(main);
    if (translator.setLanguage(QString(sender.caption).remove(QLatin1Char('&'))))
        main.run().Language = translator.language();
    // The print header's start-up items are made again, in the language now
    // in force.
    main.actions().execute(QStringLiteral("actInitForm"));
}

} // namespace

void registerLanguageCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    const auto category = QStringLiteral("Addons");
    actions.add({.name = QStringLiteral("actSearchLang"),
                 .caption = QObject::tr("Update Languages"),
                 .category = category,
                 .execute = [&main] { LanguageMenu::of(main).rebuild(); }});
    actions.add({.name = QStringLiteral("actLang"),
                 .category = category,
                 .execute = [&main](const CommandSender &sender) { actLangExecute(main, sender); }});
    main.defineMenu({QStringLiteral("mipLang"), QObject::tr("Languages"), {QStringLiteral("actSearchLang")}});
}

void selectLanguageAtStartup(Tmainfrm &main) {
    useLanguagesFolder(main);
    // A language without a file leaves the built-in texts; the setting stays
    // as the user chose it, for a start when the file is back.
    Translator::of(main).setLanguage(main.run().Language);
}
