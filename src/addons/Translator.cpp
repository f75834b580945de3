// The translator: language files applied to windows by object name.
#include "Translator.h"

#include "app/Tmainfrm.h"
#include "app/core/FolderEntries.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// One text of a window that a language file may replace.
struct TextSlot {
    QString key; // "control.Property"
    QObject *owner;
    QByteArray memo; // the dynamic property that keeps the built-in text
    std::function<QString()> get;
    std::function<void(const QString &)> set;
};

// A window of its own inside another: translated under its own section.
bool isOwnWindow(const QObject *o) {
    const auto *w = qobject_cast<const QWidget *>(o);
    return w && ((w->isWindow() && !qobject_cast<const QMenu *>(w)) || qobject_cast<const QMdiSubWindow *>(w));
}

void addSlot(QList<TextSlot> &texts, QObject *owner, const QString &control, const char *property,
             std::function<QString()> get, std::function<void(const QString &)> set) {
    texts.append({control + QLatin1Char('.') + QLatin1String(property), owner, QByteArray("_builtIn") + property,
                  std::move(get), std::move(set)});
}

void actionSlots(QList<TextSlot> &texts, QAction *a) {
    const QString name = a->objectName();
    if (name.isEmpty() || a->isSeparator()) return;
    // Commands carry a category; the further entries of a command show data
    // (tag pairs and the like) as their captions, which stay as they are.
    if (a->property("category").isValid())
        addSlot(
            texts, a, name, "Caption", [a] { return a->text(); }, [a](const QString &t) { a->setText(t); });
    addSlot(
        texts, a, name, "Hint", [a] { return a->toolTip(); },
        [a](const QString &t) {
            a->setToolTip(t);
            a->setStatusTip(t);
        });
}

void tabSlots(QList<TextSlot> &texts, QTabWidget *tabs) {
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget *page = tabs->widget(i);
        // A page without a name is addressed by its place.
        const QString control =
            page->objectName().isEmpty() ? tabs->objectName() + QStringLiteral(".Tab%1").arg(i) : page->objectName();
        if (control.startsWith(QLatin1Char('.'))) continue;
        addSlot(
            texts, page, control, "Caption", [tabs, page] { return tabs->tabText(tabs->indexOf(page)); },
            [tabs, page](const QString &t) { tabs->setTabText(tabs->indexOf(page), t); });
    }
}

void widgetSlots(QList<TextSlot> &texts, QWidget *w) {
    const QString name = w->objectName();
    if (auto *label = qobject_cast<QLabel *>(w)) {
        // A label made by a form layout has no name: it goes by its field's.
        if (name.isEmpty() && label->buddy() && !label->buddy()->objectName().isEmpty())
            addSlot(
                texts, label, label->buddy()->objectName(), "Label", [label] { return label->text(); },
                [label](const QString &t) { label->setText(t); });
        else if (!name.isEmpty())
            addSlot(
                texts, label, name, "Caption", [label] { return label->text(); },
                [label](const QString &t) { label->setText(t); });
    }
    if (name.isEmpty()) return;
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        addSlot(
            texts, button, name, "Caption", [button] { return button->text(); },
            [button](const QString &t) { button->setText(t); });
    if (auto *group = qobject_cast<QGroupBox *>(w))
        addSlot(
            texts, group, name, "Caption", [group] { return group->title(); },
            [group](const QString &t) { group->setTitle(t); });
    if (auto *tabs = qobject_cast<QTabWidget *>(w)) tabSlots(texts, tabs);
    if (!w->toolTip().isEmpty() || w->property("_builtInHint").isValid())
        addSlot(
            texts, w, name, "Hint", [w] { return w->toolTip(); }, [w](const QString &t) { w->setToolTip(t); });
}

void collect(QList<TextSlot> &texts, QObject *o) {
    for (QObject *child : o->children()) {
        if (isOwnWindow(child)) continue;
        // Status panels show running figures that the code writes anew.
        if (qobject_cast<QStatusBar *>(child)) continue;
        if (auto *a = qobject_cast<QAction *>(child)) {
            actionSlots(texts, a);
        } else if (auto *menu = qobject_cast<QMenu *>(child)) {
            if (!menu->objectName().isEmpty())
                addSlot(
                    texts, menu, menu->objectName(), "Caption", [menu] { return menu->title(); },
                    [menu](const QString &t) { menu->setTitle(t); });
        } else if (auto *w = qobject_cast<QWidget *>(child)) {
            // A tool button shows its command's texts.
            if (qobject_cast<QToolButton *>(w)) continue;
            widgetSlots(texts, w);
        }
        collect(texts, child);
    }
}

QList<TextSlot> textSlots(QWidget *window) {
    QList<TextSlot> texts;
    if (qobject_cast<QDialog *>(window) && !window->objectName().isEmpty())
        addSlot(
            texts, window, window->objectName(), "Caption", [window] { return window->windowTitle(); },
            [window](const QString &t) { window->setWindowTitle(t); });
    collect(texts, window);
    return texts;
}

} // namespace

Translator &Translator::of(Tmainfrm &main) {
    auto *t = main.findChild<Translator *>(QStringLiteral("Translator"), Qt::FindDirectChildrenOnly);
    return t ? *t : *new Translator(main);
}

Translator::Translator(Tmainfrm &main) : QObject(&main), m_main(main) {
    setObjectName(QStringLiteral("Translator"));
    qApp->installEventFilter(this);
}

void Translator::setFolder(const QString &folder) { m_folder = folder; }

QStringList Translator::languages() const {
    QStringList names;
    for (const MenuEntry &e : folderEntries(m_folder, QStringLiteral("*.lng")).value_or(QList<MenuEntry>()))
        names << e.caption;
    return names;
}

bool Translator::setLanguage(const QString &name) {
    if (name.isEmpty() || m_folder.isEmpty()) return false;
    auto file = LanguageFile::read(m_folder + QLatin1Char('/') + name + QStringLiteral(".lng"));
    if (!file) return false;
    m_language = name;
    m_file = std::move(*file);
    // Messages of the built-in language are shown as they are written: its
    // file translated into itself gives each message back unchanged.
    const auto english = name == QLatin1String(kBuiltIn)
                             ? std::nullopt
                             : LanguageFile::read(m_folder + QLatin1Char('/') + QLatin1String(kBuiltIn) + ".lng");
    m_messages = english ? MessageTranslation(english->section(QLatin1String(LanguageFile::kMessages)),
                                              m_file.section(QLatin1String(LanguageFile::kMessages)))
                         : MessageTranslation();
    ++m_generation;
    translateAll();
    return true;
}

QString Translator::sectionOf(const QWidget *window) {
    const QString cls = QString::fromLatin1(window->metaObject()->className());
    return cls.startsWith(QLatin1Char('Q')) && !window->objectName().isEmpty() ? window->objectName() : cls;
}

void Translator::translateWindow(QWidget *window) {
    window->setProperty("_translatedGeneration", m_generation);
    const QHash<QString, QString> texts = m_file.section(sectionOf(window));
    for (TextSlot &slot : textSlots(window)) {
        // A text that was never changed is its built-in one: it is kept
        // aside only before its first change.
        const QVariant builtIn = slot.owner->property(slot.memo.constData());
        const QString current = slot.get();
        const auto text = texts.constFind(slot.key.toLower());
        const QString wanted = text != texts.cend() ? *text : builtIn.isValid() ? builtIn.toString() : current;
        if (current == wanted) continue;
        if (!builtIn.isValid()) slot.owner->setProperty(slot.memo.constData(), current);
        slot.set(wanted);
    }
}

bool Translator::belongsToMain(QWidget *w) const {
    for (QObject *o = w; o; o = o->parent())
        if (o == &m_main) return true;
    return false;
}

void Translator::translateAll() {
    translateWindow(&m_main);
    for (QWidget *w : m_main.findChildren<QWidget *>())
        if (isOwnWindow(w)) translateWindow(w);
}

bool Translator::eventFilter(QObject *watched, QEvent *event) {
    // A window is given its texts before it is first painted, and again
    // when the language changed while it was hidden.
    if (event->type() == QEvent::Show && isOwnWindow(watched)) {
        auto *w = static_cast<QWidget *>(watched);
        if (w != &m_main && w->property("_translatedGeneration") != QVariant(m_generation) && belongsToMain(w))
            m_main.guard().run([&] { translateWindow(w); });
    }
    return QObject::eventFilter(watched, event);
}

void Translator::walkBuiltInTexts(QWidget *window, const std::function<void(const QString &, const QString &)> &visit) {
    for (TextSlot &slot : textSlots(window)) {
        const QVariant builtIn = slot.owner->property(slot.memo.constData());
        const QString text = builtIn.isValid() ? builtIn.toString() : slot.get();
        if (!text.isEmpty()) visit(slot.key, text);
    }
}
