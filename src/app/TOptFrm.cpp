// The Options dialog.
#include "TOptFrm.h"

#include "ColorMapping.h"
#include "Editor.h"
#include "LastDocuments.h"
#include "MainSettings.h"
#include "Tmainfrm.h"
#include "core/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString GENERAL = QStringLiteral("GENERAL");
const QString VELMORA = QStringLiteral("VELMORA");

// Returns the widget with its own type, so it can be created, named and assigned in one
// expression. The names matter beyond styling: labelText finds labels by them.
template <typename W> W *named(W *w, const char *name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QCheckBox *checkBox(const char *name, const char *caption) { return named(new QCheckBox(QObject::tr(caption)), name); }

// The field accepts any text while typing; wholeNumber checks it when the options are applied.
QLineEdit *numberField(const char *name) {
    auto *field = named(new QLineEdit, name);
    field->setMaximumWidth(90);
    return field;
}

// A colour list: the named colours except clNone and clDefault, each with a
// swatch of its colour as the desktop shows it.
QComboBox *colorList(const char *name) {
    auto *list = named(new QComboBox, name);
    // As wide as a usual name: the longest system colour names would double the dialog.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(14);
    for (const QString &colorName : ColorValues::names()) {
        ColorValue value = 0;
        if (colorName == QLatin1String("clNone") || colorName == QLatin1String("clDefault")) continue;
        // A name that has no colour value gets no entry.
        if (!ColorValues::fromText(colorName, &value)) continue;
        QPixmap swatch(12, 12);
        swatch.fill(toQColor(value));
        // The value is kept as uint in the item's data; selectColor searches for it and
        // selectedColor reads it back in that same type, so the three must change together.
        list->addItem(QIcon(swatch), colorName, QVariant::fromValue(uint(value)));
    }
    return list;
}

// A colour without a name (set by number, from a style file) is shown as
// its number in an entry of its own at the top, so that OK gives it back
// unchanged.
void selectColor(QComboBox *list, ColorValue c) {
    // The search is by value, not by name. If two names shared a value, the first would be shown,
    // and OK would still give back the same colour.
    int i = list->findData(QVariant::fromValue(uint(c)));
    if (i < 0) {
        QPixmap swatch(12, 12);
        swatch.fill(toQColor(c));
        list->insertItem(0, QIcon(swatch), ColorValues::toText(c), QVariant::fromValue(uint(c)));
        // The new entry was inserted at the top and moved the others down by one, so its index is
        // 0.
        i = 0;
    }
    list->setCurrentIndex(i);
}

// Relies on selectColor having chosen an entry: a list without a current entry has no data and
// would read as 0.
ColorValue selectedColor(const QComboBox *list) { return ColorValue(list->currentData().toUInt()); }

// The field's text as a whole number in the range of its setting.
qint64 wholeNumber(const QLineEdit *field, const QString &label, const std::optional<SettingRange> &range) {
    // Both failures throw a message that starts with the field's label, so the user can tell which
    // field is meant.
    qint64 v = 0;
    if (!parseSettingsInteger(field->text(), &v))
        throw std::runtime_error(
            QStringLiteral("%1: \"%2\" is not a whole number").arg(label, field->text()).toStdString());
    // The limits themselves are allowed: with a range of 1 to 60, 60 passes and 61 throws. A
    // setting without a range takes any whole number that can be parsed.
    if (range && (v < range->min || v > range->max))
        throw std::runtime_error(QStringLiteral("%1: %2 is outside the range %3 to %4")
                                     .arg(label)
                                     .arg(v)
                                     .arg(range->min)
                                     .arg(range->max)
                                     .toStdString());
    return v;
}

// Error messages thus use the caption the user sees. If no label has that name, the name itself is
// shown, so renaming a label in the tab builders must be matched in apply.
QString labelText(const QDialog *d, const char *labelName) {
    const auto *label = d->findChild<QLabel *>(QLatin1String(labelName));
    return label ? label->text() : QString::fromLatin1(labelName);
}

// These give the table row of a setting, which holds its key, its range and the functions that
// read and set it. fill and apply both go through the rows, so a widget is tied to its setting by
// the key alone.
const Setting<Tmainfrm> &general(const char *key) { return mainSettingRow(GENERAL, QLatin1String(key)); }
const Setting<Editor::Settings> &editorRow(const char *key) { return editorSettingRow(QLatin1String(key)); }

} // namespace

// Only builds the widgets and leaves the fields empty. fill loads the present settings into them;
// apply and storeCompiler write them back, and neither is called from here.
TOptFrm::TOptFrm(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("OptFrm"));
    setWindowTitle(tr("Options"));
    // A dialog box without title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    pc = named(new QTabWidget, "pc");
    TabSheet1 = buildGeneralTab();
    TabSheet2 = buildEditorTab();
    pc->addTab(TabSheet1, tr("General"));
    pc->addTab(TabSheet2, tr("Editor"));

    btnOK = named(new QPushButton(tr("OK")), "btnOK");
    btnOK->setDefault(true);
    btnCancel = named(new QPushButton(tr("Cancel")), "btnCancel");
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(pc);
    layout->addLayout(buttons);
    // Fixed size: its design size, or what the desktop's font needs.
    setFixedSize(sizeHint().expandedTo(QSize(398, 261)));
}

// The widgets are created without a parent and get the tab as theirs when the grid takes them. The
// names of the two number labels, lblAsInt and lblMaxFCount, are used again by apply for its error
// messages.
QWidget *TOptFrm::buildGeneralTab() {
    auto *tab = named(new QWidget, "TabSheet1");
    auto *grid = new QGridLayout(tab);
    grid->setVerticalSpacing(4);
    const auto label = [](const char *name, const char *caption) {
        return named(new QLabel(QObject::tr(caption)), name);
    };
    cbAutoSave = checkBox("cbAutoSave", "Save automatically");
    edtASInt = numberField("edtASInt");
    cbHTMLSym = checkBox("cbHTMLSym", "Insert HTML symbols");
    edtComp = named(new QLineEdit, "edtComp");
    edtCompParam = named(new QLineEdit, "edtCompParam");
    cbUseUnicode = checkBox("cbUseUnicode", "Use Unicode");
    edtMaxFCount = numberField("edtMaxFCount");
    cbIntReg = checkBox("cbIntReg", "Integrate to Explorer");
    cbReopenLast = checkBox("cbReopenLast", "Reopen the last documents at start");

    grid->addWidget(cbAutoSave, 0, 0, 1, 2);
    grid->addWidget(label("lblAsInt", "Autosaving interval"), 1, 0);
    grid->addWidget(edtASInt, 1, 1);
    grid->addWidget(label("lblMaxFCount", "Max. files count in history"), 2, 0);
    grid->addWidget(edtMaxFCount, 2, 1);
    grid->addWidget(label("lblComp", "Compiler"), 3, 0);
    grid->addWidget(edtComp, 3, 1, 1, 2);
    grid->addWidget(label("lblCompParam", "Compiler params"), 4, 0);
    grid->addWidget(edtCompParam, 4, 1, 1, 2);
    grid->addWidget(cbHTMLSym, 5, 0);
    grid->addWidget(cbUseUnicode, 5, 1, 1, 2);
    grid->addWidget(cbIntReg, 6, 0);
    grid->addWidget(cbReopenLast, 6, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    // Row 7 is empty and takes the spare height, which keeps rows 0 to 6 together at the top.
    grid->setRowStretch(7, 1);
    return tab;
}

QWidget *TOptFrm::buildEditorTab() {
    auto *tab = named(new QWidget, "TabSheet2");
    auto *layout = new QVBoxLayout(tab);
    layout->setSpacing(4);
    auto *checks = new QGridLayout;
    checks->setVerticalSpacing(2);
    cbWWrap = checkBox("cbWWrap", "Word wrap");
    cbReadOnly = checkBox("cbReadOnly", "Read only");
    cbSpecChars = checkBox("cbSpecChars", "Show special chars");
    cbTabToSpaces = checkBox("cbTabToSpaces", "Tabs to spaces");
    cbShowScrollHint = checkBox("cbShowScrollHint", "Show scroll hint");
    cbSmartTabs = checkBox("cbSmartTabs", "Smart tabs");
    cbEdLineNum = checkBox("cbEdLineNum", "Line numbers");
    cbWantR = checkBox("cbWantR", "Want returns");
    cbWantT = checkBox("cbWantT", "Want tabs");
    cbTrimTrailingSpaces = checkBox("cbTrimTrailingSpaces", "Trim trailing spaces");
    const QList<QCheckBox *> boxes{cbWWrap,     cbReadOnly,  cbSpecChars, cbTabToSpaces, cbShowScrollHint,
                                   cbSmartTabs, cbEdLineNum, cbWantR,     cbWantT,       cbTrimTrailingSpaces};
    // Three boxes to a row, in list order: box 4, the scroll hint, lands in row 1, column 1, and
    // the tenth box stands alone in row 3.
    for (int i = 0; i < boxes.size(); ++i) checks->addWidget(boxes[i], i / 3, i % 3);
    layout->addLayout(checks);

    auto *fields = new QGridLayout;
    fields->setVerticalSpacing(2);
    cbPageColor = colorList("cbPageColor");
    cbALColor = colorList("cbALColor");
    cbGutterColor = colorList("cbGutterColor");
    cbSelTextColor = colorList("cbSelTextColor");
    cbSelColor = colorList("cbSelColor");
    edtLineSp = numberField("edtLineSp");
    edtRightEdge = numberField("edtRightEdge");
    // The table copies the field pointers, so it has to come after the fields have been created.
    const struct {
        const char *label, *caption;
        QWidget *field;
    } rows[] = {
        {"lblPageColor", "Page color", cbPageColor},       {"lblALColor", "Active line color", cbALColor},
        {"lblGutterColor", "Gutter color", cbGutterColor}, {"lblSelTextColor", "Selected text color", cbSelTextColor},
        {"lblSelColor", "Selected color", cbSelColor},     {"lblLineSp", "Line space", edtLineSp},
        {"lblRightEdge", "Right edge", edtRightEdge},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        auto *label = named(new QLabel(tr(rows[i].caption)), rows[i].label);
        label->setBuddy(rows[i].field);
        // Two label-and-field pairs to a row, each pair taking two columns. Entry 3, the selected
        // text colour, goes to row 1 with its label in column 2 and its field in column 3; entry
        // 6, the right edge, starts row 3.
        fields->addWidget(label, i / 2, (i % 2) * 2);
        fields->addWidget(rows[i].field, i / 2, (i % 2) * 2 + 1);
    }
    layout->addLayout(fields);
    layout->addStretch(1);
    return tab;
}

// Loads the fields from three places: most general options from the main window, the editor
// options from the given editor, and the compiler texts straight from the settings store. Neither
// the window's nor the editor's options are changed.
void TOptFrm::fill(Tmainfrm &main, const Editor &edit) {
    // The type asked for must be the one the row holds: std::get throws on another type, so a
    // number setting can't be read through the bool helper.
    const auto mainBool = [&main](const char *key) { return std::get<bool>(general(key).get(main)); };
    const auto mainNumber = [&main](const char *key) {
        return QString::number(std::get<qint64>(general(key).get(main)));
    };
    cbHTMLSym->setChecked(mainBool("HTMLSymbols"));
    cbIntReg->setChecked(mainBool("Integrate"));

    // One snapshot serves all the editor fields, so they show the same state of the editor.
    Editor::Settings e = edit.currentSettings();
    const auto editorBool = [&e](const char *key) { return std::get<bool>(editorRow(key).get(e)); };
    const auto editorColor = [&e](const char *key) { return std::get<ColorValue>(editorRow(key).get(e)); };
    const auto editorNumber = [&e](const char *key) {
        return QString::number(std::get<qint64>(editorRow(key).get(e)));
    };
    selectColor(cbPageColor, editorColor("Color"));
    cbWWrap->setChecked(editorBool("WordWrap"));
    cbReadOnly->setChecked(editorBool("ReadOnly"));
    cbSpecChars->setChecked(editorBool("ShowSpecialChars"));
    cbTabToSpaces->setChecked(editorBool("TabsToSpaces"));
    cbShowScrollHint->setChecked(editorBool("ShowScrollHint"));
    cbSmartTabs->setChecked(editorBool("SmartTabs"));
    cbEdLineNum->setChecked(editorBool("LineNumbers"));
    cbWantR->setChecked(editorBool("WantReturns"));
    cbWantT->setChecked(editorBool("WantTabs"));
    cbTrimTrailingSpaces->setChecked(editorBool("TrimTrailingSpaces"));
    edtLineSp->setText(editorNumber("LineSpace"));
    selectColor(cbALColor, editorColor("ActiveLineColor"));
    selectColor(cbGutterColor, editorColor("GutterColor"));
    selectColor(cbSelTextColor, editorColor("SelTextColor"));
    selectColor(cbSelColor, editorColor("SelColor"));
    edtRightEdge->setText(editorNumber("RightEdge"));

    cbAutoSave->setChecked(mainBool("AutoSave"));
    edtASInt->setText(mainNumber("ASInt"));
    edtMaxFCount->setText(mainNumber("Maxf"));
    cbUseUnicode->setChecked(mainBool("UseUnicode"));
    // The rows' defaults are the fields' design texts: empty.
    edtComp->setText(std::get<QString>(readSetting(main.settings(), general("Comp"), main)));
    edtCompParam->setText(std::get<QString>(readSetting(main.settings(), general("CompOptions"), main)));
    cbReopenLast->setChecked(reopensLastDocuments(main));
}

// Kept apart from apply, which doesn't touch these two fields, so a caller that wants the whole
// dialog stored needs both. The texts are written as typed, also when they are empty or unchanged.
void TOptFrm::storeCompiler(Tmainfrm &main) const {
    writeSetting(main.settings(), GENERAL, general("Comp").key, edtComp->text());
    writeSetting(main.settings(), GENERAL, general("CompOptions").key, edtCompParam->text());
}

// Writes the fields back in a fixed order and throws at the first number that is malformed or out
// of range. Main-window options are set one by one and stay set when a later field throws; editor
// options are gathered in a copy and handed over together on the way out. The caller has to expect
// the exception.
void TOptFrm::apply(Tmainfrm &main, Editor &edit) const {
    Editor::Settings e = edit.currentSettings();
    // The editor takes the values set so far, also when a bad field stops the rest.
    const auto giveEditor = qScopeGuard([&] {
        // Unchanged settings are not applied again. This runs in a destructor, possibly while an
        // exception is already on its way, so an exception escaping from applySettings would end
        // the program.
        if (!(e == edit.currentSettings())) edit.applySettings(e);
    });
    const auto setMain = [&main](const char *key, const SettingValue &v) { general(key).set(main, v); };
    // Changes the copy only; the editor sees nothing until the guard runs.
    const auto setEditor = [&e](const char *key, const SettingValue &v) { editorRow(key).set(e, v); };
    // The key given here picks the range, so it must be the key that the value is then stored
    // under.
    const auto mainNumber = [this](const QLineEdit *field, const char *label, const char *key) -> SettingValue {
        return wholeNumber(field, labelText(this, label), general(key).range);
    };
    const auto editorNumber = [this](const QLineEdit *field, const char *label, const char *key) -> SettingValue {
        return wholeNumber(field, labelText(this, label), editorRow(key).range);
    };

    // A bad interval throws here, before any option has been changed.
    setMain("ASInt", mainNumber(edtASInt, "lblAsInt", "ASInt"));
    setMain("HTMLSymbols", cbHTMLSym->isChecked());
    setEditor("ReadOnly", cbReadOnly->isChecked());
    setEditor("WordWrap", cbWWrap->isChecked());
    setMain("AutoSave", cbAutoSave->isChecked());
    setMain("ASInt", mainNumber(edtASInt, "lblAsInt", "ASInt"));
    setMain("UseUnicode", cbUseUnicode->isChecked());
    setMain("Integrate", cbIntReg->isChecked());
    // Compared first, so that a box left as it was writes nothing to the store. This row is in the
    // VELMORA section, which is why general() can't be used to find it.
    if (cbReopenLast->isChecked() != reopensLastDocuments(main)) {
        const auto &row = mainSettingRow(VELMORA, QStringLiteral("ReopenLastDocuments"));
        writeSetting(main.settings(), row.section, row.key, cbReopenLast->isChecked());
    }
    // If this number is bad, the general options above are already set, and read-only and word
    // wrap still reach the editor through the guard; the options below keep their old values.
    setMain("Maxf", mainNumber(edtMaxFCount, "lblMaxFCount", "Maxf"));
    setEditor("RightEdge", editorNumber(edtRightEdge, "lblRightEdge", "RightEdge"));
    setEditor("TrimTrailingSpaces", cbTrimTrailingSpaces->isChecked());
    setEditor("ShowSpecialChars", cbSpecChars->isChecked());
    setEditor("TabsToSpaces", cbTabToSpaces->isChecked());
    setEditor("SmartTabs", cbSmartTabs->isChecked());
    setEditor("ShowScrollHint", cbShowScrollHint->isChecked());
    setEditor("ActiveLineColor", selectedColor(cbALColor));
    setEditor("Color", selectedColor(cbPageColor));
    setEditor("GutterColor", selectedColor(cbGutterColor));
    setEditor("SelColor", selectedColor(cbSelColor));
    setEditor("SelTextColor", selectedColor(cbSelTextColor));
    // A bad line space comes after the colours, so those are still applied, while the
    // want-returns, want-tabs and line-number options stay as they were.
    setEditor("LineSpace", editorNumber(edtLineSp, "lblLineSp", "LineSpace"));
    setEditor("WantReturns", cbWantR->isChecked());
    setEditor("WantTabs", cbWantT->isChecked());
    setEditor("LineNumbers", cbEdLineNum->isChecked());
}
