// The CSS wizard dialog.
#include "Tcss_form.h"

#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "storage/core/FileWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

using CssRule::ValueKind;

// Where each property sits on screen: pages of group boxes in columns. The
// output order is the table's, whatever the order here.
struct Group {
    // Kept as a plain literal and passed to tr() only when buildPages() makes the box, because
    // this table is built once and outlives each dialog.
    const char *title;
    // Each name must be spelled as in CssRule::properties(), since buildGroup() finds the
    // property's row by comparing names. The order here is the order from top to bottom inside the
    // box.
    QStringList properties;
};
struct Page {
    const char *title;
    // The outer list runs from left to right, one entry a column; the inner list holds the boxes
    // stacked in that column. On the "Box" page, Margin and Border share the first column and
    // Padding has the second.
    std::vector<std::vector<Group>> columns;
};

// Built on the first call and shared by all later ones. A property added to CssRule::properties()
// needs a place here too, or its row ends up without controls.
const std::vector<Page> &pageLayout() {
    static const std::vector<Page> pages = {
        {"Font and text",
         {{{"Font", {"font-family", "font-size", "font-weight", "font-style", "font-variant", "color"}}},
          {{"Text",
            {"text-align", "text-indent", "text-decoration", "text-transform", "letter-spacing", "line-height",
             "white-space", "vertical-align"}}}}},
        {"Box",
         {{{"Margin", {"margin", "margin-top", "margin-right", "margin-bottom", "margin-left"}},
           {"Border", {"border", "border-style", "border-width", "border-color"}}},
          {{"Padding", {"padding", "padding-top", "padding-right", "padding-bottom", "padding-left"}}}}},
        {"Background",
         {{{"Background",
            {"background-color", "background-image", "background-repeat", "background-position",
             "background-attachment"}}}}},
        {"Layout",
         {{{"Position", {"position", "top", "left", "width", "height", "z-index", "overflow"}}},
          {{"Flow", {"display", "float", "clear", "list-style"}}}}},
    };
    return pages;
}

// Properties whose numbers may be below zero; the others start at zero.
bool takesNegativeNumbers(const QString &property) {
    static const QStringList names = {"margin",      "margin-top", "margin-left", "margin-bottom",  "margin-right",
                                      "text-indent", "top",        "left",        "letter-spacing", "z-index"};
    return names.contains(property);
}

QSpinBox *numberBox(const CssRule::Property &p, QWidget *parent) {
    auto *box = new QSpinBox(parent);
    box->setObjectName(p.valueName);
    // The number is written as displayed: plain ASCII digits whatever the
    // desktop's locale.
    box->setLocale(QLocale::c());
    // The lower bound follows the property: "margin-top" runs from -9999 to 9999, "padding-top"
    // from 0 to 9999. Typed numbers are held to the same range.
    box->setRange(takesNegativeNumbers(p.name) ? -9999 : 0, 9999);
    box->setValue(1);
    box->setMinimumWidth(80);
    return box;
}

// An editable list whose text is the value; a typed text is kept as typed.
QComboBox *editableList(QComboBox *list, const QString &name, const QStringList &items, const QString &initial) {
    // The object name comes from the property table, or from the constructor for the selector
    // list. The steps below depend on their order: the completer exists only once the list is
    // editable.
    list->setObjectName(name);
    list->setEditable(true);
    // Pressing Enter on a typed text must not add it to the items; the text in the edit field is
    // all that valueOf() and rule() read.
    list->setInsertPolicy(QComboBox::NoInsert);
    // The completer of an editable list ignores case by default, so a typed "capitalize" could be
    // completed to the item "Capitalize" and the text would no longer be as typed.
    list->completer()->setCaseSensitivity(Qt::CaseSensitive);
    // With no items given, what the list already holds stays. The font list relies on this:
    // QFontComboBox fills itself with the installed fonts, and clearing it would leave nothing to
    // pick.
    if (!items.isEmpty()) {
        list->clear();
        list->addItems(items);
    }
    const int initialIndex = list->findText(initial, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An `initial` that is not among the items changes nothing, so the list stays at the entry it
    // already shows.
    if (initialIndex >= 0) list->setCurrentIndex(initialIndex);
    return list;
}

QIcon swatch(const QColor &colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    // A one-pixel outline reaches one pixel beyond the given width and height, so 15 by 15 covers
    // pixels 0 to 15, the edge of the 16-pixel square. It keeps a white swatch visible on a light
    // button.
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

} // namespace

// ---- colour picker ----------------------------------------------------------

CssColourButton::CssColourButton(Dialogs &dialogs, QWidget *parent) : QPushButton(parent), m_dialogs(dialogs) {
    // Push buttons in a dialog are auto-default unless told otherwise; a focused colour button
    // would then take the Enter key from "Add".
    setAutoDefault(false);
    setColour(Qt::black);
    connect(this, &QPushButton::clicked, this, &CssColourButton::pick);
}

void CssColourButton::setColour(const QColor &colour) {
    // Converted to RGB first, so that the red, green and blue read here and in valueOf() belong to
    // one form, whatever colour model the caller's QColor uses.
    m_colour = colour.toRgb();
    setText(CssRule::colourValue(m_colour.red(), m_colour.green(), m_colour.blue()));
    setIcon(swatch(m_colour));
    // Sent on each call, even when the colour is unchanged. The call in the constructor reaches no
    // one, because buildGroup() connects only after the button exists.
    emit colourChanged();
}

void CssColourButton::pick() {
    // When no colour comes back, the button keeps its present one and sends no signal.
    if (const std::optional<QColor> chosen = m_dialogs.color(window(), m_colour)) setColour(*chosen);
}

// ---- the dialog ------------------------------------------------------------

Tcss_form::Tcss_form(Tmainfrm &main) : QDialog(&main), m_main(main) {
    setObjectName(QStringLiteral("Tcss_form"));
    setWindowTitle(tr("CSS Wizard"));
    m_saveDialog.filter = QStringLiteral("Cascade style sheets (*.css)|*.css");
    m_saveDialog.defaultExt = QStringLiteral("css");

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *selectorLabel = new QLabel(tr("Selector"), this);
    cbsel = editableList(new QComboBox(this), QStringLiteral("cbsel"), {}, {});
    cbsel->setMinimumWidth(260);
    selectorLabel->setBuddy(cbsel);
    style = new QCheckBox(tr("With tag <style>"), this);
    style->setObjectName(QStringLiteral("style"));
    top->addWidget(selectorLabel);
    top->addWidget(cbsel, 1);
    top->addSpacing(24);
    top->addWidget(style);
    layout->addLayout(top);

    // Creates the controls and fills m_rows, which declarations() walks. It has to run before the
    // first real updatePreview(); until m_preview is set below, that method returns at once.
    layout->addWidget(buildPages(), 1);

    layout->addWidget(new QLabel(tr("Result:"), this));
    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setReadOnly(true);
    m_preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for three lines, the most that insertion() gives: the opening tag, the rule and the
    // closing tag. The 12 pixels are for the frame and margins.
    m_preview->setFixedHeight(m_preview->fontMetrics().lineSpacing() * 3 + 12);
    // The preview can be clicked to select and copy its text, but the Tab key passes it by on the
    // way to the buttons.
    m_preview->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(m_preview);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Returns the new button so that each call below can settle its part in Enter handling: "Add"
    // is the default, and the other two give up auto-default so that focus on them does not take
    // that role away.
    const auto button = [this, buttons](const char *name, const QString &caption, void (Tcss_form::*click)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(90);
        connect(b, &QPushButton::clicked, this, click);
        buttons->addWidget(b);
        return b;
    };
    button("Button1", tr("Add"), &Tcss_form::Button1Click)->setDefault(true);
    button("Button2", tr("Save"), &Tcss_form::Button2Click)->setAutoDefault(false);
    button("Button3", tr("Cancel"), &Tcss_form::Button3Click)->setAutoDefault(false);
    layout->addLayout(buttons);

    connect(cbsel, &QComboBox::editTextChanged, this, &Tcss_form::updatePreview);
    connect(style, &QCheckBox::toggled, this, &Tcss_form::updatePreview);
    // Runs after the connections, so filling the selector list already refreshes the preview. The
    // explicit call that follows covers an empty list, which changes no text and so sends no
    // signal.
    FormCreate();
    updatePreview();
    cbsel->setFocus();
}

void Tcss_form::FormCreate() {
    const QString path = m_main.programFile(QStringLiteral("combos/selectors.lst"));
    QStringList selectors;
    // A missing or unreadable list is an error for the log; the wizard
    // still opens, with no selectors to choose from.
    m_main.guard().run([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()).toStdString());
        const QByteArray bytes = file.readAll();
        // readAll() returns whatever it got before an error, so a partly read file shows up only
        // in error(). Throwing here leaves `selectors` empty instead of cut short.
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error(
                QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()).toStdString());
        selectors = CssRule::parseSelectorList(bytes);
    });
    cbsel->addItems(selectors);
    if (!selectors.isEmpty()) cbsel->setCurrentIndex(0);
}

QWidget *Tcss_form::buildPages() {
    const std::vector<CssRule::Property> &table = CssRule::properties();
    // Sized once, one row per table entry, and never resized afterwards. The row's property
    // pointer refers to the static table, which lives until the program ends.
    m_rows.resize(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) m_rows[i].property = &table[i];

    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    for (const Page &page : pageLayout()) {
        auto *widget = new QWidget(pages);
        auto *row = new QHBoxLayout(widget);
        for (const std::vector<Group> &column : page.columns) {
            auto *stack = new QVBoxLayout;
            // The group box is made without a parent; it gets one when its column layout is added
            // to `row`, which already belongs to the page widget.
            for (const Group &group : column) stack->addWidget(buildGroup(tr(group.title), group.properties));
            stack->addStretch();
            row->addLayout(stack);
        }
        row->addStretch();
        pages->addTab(widget, tr(page.title));
    }
    // Active in debug builds only. declarations() reads `check` of each row without a null test,
    // so a property left out of pageLayout() must be caught here.
    for (const Row &r : m_rows) Q_ASSERT_X(r.check, "Tcss_form", "a property has no place on the pages");
    return pages;
}

QGroupBox *Tcss_form::buildGroup(const QString &title, const QStringList &propertyNames) {
    auto *box = new QGroupBox(title);
    auto *grid = new QGridLayout(box);
    grid->setColumnMinimumWidth(0, 150);
    int line = 0;
    for (const QString &name : propertyNames) {
        // Finds the table row that these controls belong to. A property should be listed once in
        // pageLayout(): a second entry would overwrite the row's pointers, and the first set of
        // controls would no longer be read.
        auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row &r) { return r.property->name == name; });
        Q_ASSERT(it != m_rows.end());
        Row &r = *it;
        const CssRule::Property &p = *r.property;
        r.check = new QCheckBox(p.name, box);
        r.check->setObjectName(p.checkName);
        connect(r.check, &QCheckBox::toggled, this, &Tcss_form::updatePreview);
        grid->addWidget(r.check, line, 0);
        // Column 0 holds the check box. A length puts its number in column 1 and its unit in
        // column 2; the keyword, font and colour controls span both. The pointers set for a kind
        // are the ones valueOf() reads for it.
        switch (p.kind) {
        case ValueKind::Keyword:
            r.list = editableList(new QComboBox(box), p.valueName, p.items, p.initialText);
            r.list->setMinimumWidth(150);
            grid->addWidget(r.list, line, 1, 1, 2);
            break;
        case ValueKind::Font:
            r.list = editableList(new QFontComboBox(box), p.valueName, {}, {});
            r.list->setMinimumWidth(150);
            r.list->setMaximumWidth(220);
            grid->addWidget(r.list, line, 1, 1, 2);
            break;
        case ValueKind::Length:
            r.number = numberBox(p, box);
            r.list =
                editableList(new QComboBox(box), p.unitName, CssRule::lengthUnits(), CssRule::lengthUnits().first());
            r.list->setMinimumWidth(65);
            grid->addWidget(r.number, line, 1);
            grid->addWidget(r.list, line, 2);
            break;
        case ValueKind::Number:
            r.number = numberBox(p, box);
            grid->addWidget(r.number, line, 1);
            break;
        case ValueKind::Colour:
            r.colour = new CssColourButton(m_main.dialogs(), box);
            r.colour->setObjectName(p.valueName);
            connect(r.colour, &CssColourButton::colourChanged, this, &Tcss_form::updatePreview);
            grid->addWidget(r.colour, line, 1, 1, 2, Qt::AlignLeft);
            break;
        }
        // Follows the edit text, not the index, so typing a value refreshes the preview as well as
        // picking one does.
        if (r.list) connect(r.list, &QComboBox::editTextChanged, this, &Tcss_form::updatePreview);
        if (r.number) connect(r.number, &QSpinBox::textChanged, this, &Tcss_form::updatePreview);
        ++line;
    }
    return box;
}

// Chooses the control by kind and relies on buildGroup() having set that kind's pointers. A length
// showing 12 with unit "pt" gives "12pt"; the check box is not looked at here.
QString Tcss_form::valueOf(const Row &row) const {
    switch (row.property->kind) {
    case ValueKind::Keyword:
    case ValueKind::Font: return row.list->currentText();
    case ValueKind::Length: return CssRule::lengthValue(row.number->text(), row.list->currentText());
    case ValueKind::Number: return row.number->text();
    case ValueKind::Colour: {
        const QColor c = row.colour->colour();
        return CssRule::colourValue(c.red(), c.green(), c.blue());
    }
    }
    return {};
}

QList<CssRule::Declaration> Tcss_form::declarations() const {
    QList<CssRule::Declaration> out;
    for (const Row &r : m_rows)
        // The box shows the property's name; the name itself goes out, so
        // nothing done to the caption on screen reaches the rule.
        if (r.check->isChecked()) out.push_back({r.property->name, valueOf(r)});
    return out;
}

// With selector "p" and only font-size ticked at 12 pt, this gives "p{font-size: 12pt; }".
QString Tcss_form::rule() const { return CssRule::ruleLine(cbsel->currentText(), declarations()); }

QString Tcss_form::insertion() const { return CssRule::insertionText(rule(), style->isChecked()); }

void Tcss_form::updatePreview() {
    // Signals of the controls while the dialog is being built come too early.
    if (!m_preview) return;
    // Rebuilt from the controls each time, by the same call that Button1Click() inserts, so the
    // preview and the inserted text cannot drift apart.
    m_preview->setPlainText(insertion());
}

void Tcss_form::Button1Click() {
    // With no active document nothing is inserted, and the dialog still closes as accepted.
    if (TEditFrm *doc = m_main.activeDocument()) doc->Edit->replaceSelection(insertion());
    accept();
}

void Tcss_form::Button2Click() {
    const std::optional<QString> path = m_main.dialogs().saveFile(this, m_saveDialog);
    if (!path) return;
    // Takes rule(), not insertion(): the file holds the bare rule even when the style tag box is
    // ticked.
    const QByteArray bytes = CssRule::styleSheetFile(rule());
    m_main.guard().run([&] {
        try {
            FileWriter::writeWhole(*path, bytes);
        } catch (const std::runtime_error &e) {
            // Told to the user as well as logged; the dialog stays open.
            m_main.showError(QString::fromUtf8(e.what()));
            // Passed on so that the guard sees the failure too; swallowed here, it would end with
            // the message box.
            throw;
        }
    });
}

void Tcss_form::Button3Click() { reject(); }
