// The desktop's dialogs behind the dialog seam.
#include "Dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// "HTML Document (*.htm,*.html)" to "HTML Document": the dialog shows the
// real patterns behind the name itself.
QString nameWithoutPatterns(QString name) {
    // For example, "Report (old) (*.txt)" loses its last parentheses and becomes "Report [old]". A
    // name that is nothing but parentheses keeps its text, as the opening one is at 0: "(x)"
    // becomes "[x]".
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(')')))
        if (const qsizetype open = name.lastIndexOf(QLatin1Char('(')); open > 0) name = name.left(open).trimmed();
    // Qt reads the patterns from the last parentheses: none may stay in the name.
    return name.replace(QLatin1Char('('), QLatin1Char('[')).replace(QLatin1Char(')'), QLatin1Char(']'));
}

// The patterns of an entry in a form that compares equal for the same set.
QString patternSet(const QStringList &patterns) {
    // Case, order and repeats do not count: "*.JPG", "*.bmp" and "*.jpg" give "*.bmp *.jpg".
    QStringList set;
    for (const QString &p : patterns) set << p.toLower();
    set.sort();
    set.removeDuplicates();
    return set.join(QLatin1Char(' '));
}

} // namespace

// Reads the string as name|patterns pairs and builds the entries to show and, for each pair, the
// index of the entry that stands for it. "A|*.txt|B|*.TXT|C|*.doc" shows "B (*.TXT)" and "C
// (*.doc)", and shownIndexOf is 0, 0, 1.
QtFilterList qtFilterList(const QString &filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries, sets; // each entry of the string as shown, and its pattern set
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        entries << QStringLiteral("%1 (%2)").arg(nameWithoutPatterns(parts[i]), patterns.join(QLatin1Char(' ')));
        sets << patternSet(patterns);
    }
    // Entries with the same patterns are shown once, by the last of them and
    // in its place: the open dialog's own "All files" stays at the end.
    QtFilterList out;
    QStringList shownSets;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (sets.lastIndexOf(sets[i]) != i) continue;
        out.shown << entries[i];
        shownSets << sets[i];
    }
    for (const QString &set : std::as_const(sets)) out.shownIndexOf << int(shownSets.indexOf(set));
    return out;
}

QStringList qtFilters(const QString &filter) { return qtFilterList(filter).shown; }

// filterIndex counts from 1 over the pairs of the filter string, the result from 0 over the shown
// entries; -1 means there is nothing to select.
int QtFilterList::shownIndex(int filterIndex) const {
    return filterIndex >= 1 && filterIndex <= shownIndexOf.size() ? shownIndexOf[filterIndex - 1] : -1;
}

// The way back. Among merged pairs the last one wins: in the example at qtFilterList(), choosing
// "B" gives 2, even if 1 was set before. 0 means not found.
int QtFilterList::filterIndex(int shownIndex) const {
    const qsizetype last = shownIndexOf.lastIndexOf(shownIndex);
    return last >= 0 ? int(last) + 1 : 0;
}

namespace {

// The filters must be set before one can be selected. A previous file name takes precedence over
// the initial folder: its folder is opened and the file preselected.
void prepare(QFileDialog &dlg, const FileDialogState &state) {
    const QtFilterList filters = qtFilterList(state.filter);
    dlg.setNameFilters(filters.shown);
    if (const int shown = filters.shownIndex(state.filterIndex); shown >= 0) dlg.selectNameFilter(filters.shown[shown]);
    if (!state.defaultExt.isEmpty()) dlg.setDefaultSuffix(state.defaultExt);
    const QFileInfo last(state.fileName);
    if (!state.fileName.isEmpty()) {
        dlg.setDirectory(last.absolutePath());
        dlg.selectFile(last.fileName());
    } else if (!state.initialDir.isEmpty()) {
        dlg.setDirectory(state.initialDir);
    }
    if (!state.title.isEmpty()) dlg.setWindowTitle(state.title);
}

// The state is written only after acceptance, so a cancelled dialog leaves it as it was. The
// filter list is rebuilt from the string prepare() used, so that the selected text can be looked
// up in it; unknown text gives index 0.
std::optional<QString> run(QFileDialog &dlg, FileDialogState &state) {
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    state.fileName = dlg.selectedFiles().first();
    const QtFilterList filters = qtFilterList(state.filter);
    state.filterIndex = filters.filterIndex(int(filters.shown.indexOf(dlg.selectedNameFilter())));
    return state.fileName;
}

} // namespace

std::optional<QString> QtDialogs::openFile(QWidget *parent, FileDialogState &state) {
    QFileDialog dlg(parent);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    prepare(dlg, state);
    return run(dlg, state);
}

std::optional<QStringList> QtDialogs::openFiles(QWidget *parent, FileDialogState &state) {
    QFileDialog dlg(parent);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFiles);
    prepare(dlg, state);
    // run() stores just the first file in the state; the full selection is read from the dialog,
    // which still exists.
    if (!run(dlg, state)) return std::nullopt;
    return dlg.selectedFiles();
}

std::optional<QString> QtDialogs::saveFile(QWidget *parent, FileDialogState &state) {
    QFileDialog dlg(parent);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog accepts an existing file without asking; a caller that wants a confirmation has
    // to ask for it.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    prepare(dlg, state);
    return run(dlg, state);
}

std::optional<QString> QtDialogs::inputText(QWidget *parent, const QString &caption, const QString &prompt,
                                            const QString &value) {
    // Tells a cancelled dialog from an empty text that was confirmed.
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

int QtDialogs::message(QWidget *parent, const QString &caption, const QString &text, Icon icon, int buttons,
                       int defaultButton) {
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    // One table serves both directions: our bits to Qt's buttons before the box runs, and the
    // clicked button back to our bit afterwards.
    const std::pair<int, QMessageBox::StandardButton> map[] = {
        {Yes, QMessageBox::Yes}, {YesToAll, QMessageBox::YesToAll},
        {No, QMessageBox::No},   {NoToAll, QMessageBox::NoToAll},
        {Ok, QMessageBox::Ok},   {Cancel, QMessageBox::Cancel}};
    for (auto [ours, qt] : map)
        if (buttons & ours) box.addButton(qt);
    for (auto [ours, qt] : map)
        if (ours == defaultButton && (buttons & ours)) box.setDefaultButton(qt);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (auto [ours, qt] : map)
        if (qt == pressed) return ours;
    // Reached when the box ends without a button from the table. Consent is not assumed where a
    // refusal was offered: Yes with No gives No, Ok with Cancel gives Cancel.
    return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
}

std::optional<QColor> QtDialogs::color(QWidget *parent, const QColor &initial) {
    // An invalid colour is Qt's sign for a cancelled dialog.
    const QColor c = QColorDialog::getColor(initial, parent);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

std::optional<QFont> QtDialogs::font(QWidget *parent, const QFont &initial) {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parent);
    return ok ? std::optional<QFont>(f) : std::nullopt;
}

std::optional<QString> QtDialogs::folder(QWidget *parent, const QString &caption, const QString &initial) {
    const QString dir = QFileDialog::getExistingDirectory(parent, caption, initial);
    return dir.isEmpty() ? std::nullopt : std::optional<QString>(dir);
}

bool QtDialogs::printerSetup(QWidget *parent, QPrinter *printer) {
    // Accepting writes the chosen settings into the caller's printer; nothing is printed here.
    QPrintDialog dlg(printer, parent);
    return dlg.exec() == QDialog::Accepted;
}

int QtDialogs::exec(QDialog &dialog) { return dialog.exec(); }
