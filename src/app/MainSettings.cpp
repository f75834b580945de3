// The keys of "settings.ini" and their order.
#include "MainSettings.h"

#include "Editor.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"

#include <QAction>
#include <QFileInfo>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace {

const QString FORM = QStringLiteral("FORM");
const QString GENERAL = QStringLiteral("GENERAL");
const QString PRINT = QStringLiteral("PRINT");
const QString EDITOR = QStringLiteral("EDITOR");
constexpr int kDefaultAutosaveInterval = 300000;

int clamped(qint64 v, int lo, int hi) { return int(std::clamp<qint64>(v, lo, hi)); }

// Shows or hides a bar and sets the check mark of its toggle command.
void showBar(Tmainfrm &main, QWidget *bar, const QString &action, bool visible) {
    if (bar) bar->setVisible(visible);
    if (QAction *a = main.actions().action(action)) a->setChecked(visible);
}

void loadForm(Tmainfrm &main, SettingsStore &s) {
    if (s.keys(FORM).isEmpty()) return; // the design size and place stand
    QRect r = main.outerGeometry();
    r.setWidth(clamped(s.readInteger(FORM, QStringLiteral("Width"), r.width()), 100, 32767));
    r.setHeight(clamped(s.readInteger(FORM, QStringLiteral("Height"), r.height()), 100, 32767));
    main.setOuterGeometry(r);
    r = main.outerGeometry();
    r.moveTop(clamped(s.readInteger(FORM, QStringLiteral("Top"), r.top()), -32768, 32767));
    r.moveLeft(clamped(s.readInteger(FORM, QStringLiteral("Left"), r.left()), -32768, 32767));
    main.move(r.topLeft());
    // The frame's size is known once the window is shown: the bounds are
    // applied again then.
    main.setPendingOuterGeometry(main.outerGeometry());
}

void loadBars(Tmainfrm &main, SettingsStore &s) {
    RunSettings &run = main.run();
    showBar(main, main.coolBar(), QStringLiteral("actCoolBar"), s.readBool(GENERAL, QStringLiteral("Coolbar"), true));
    run.TagToolbar = s.readBool(GENERAL, QStringLiteral("TagToolbar"), true);
    showBar(main, main.tagPages()->count() > 0 ? main.tagPages() : nullptr, QStringLiteral("actTagToolBar"), run.TagToolbar);
    showBar(main, main.statusBar1(), QStringLiteral("actStatusBar"), s.readBool(GENERAL, QStringLiteral("StatusBar1"), true));
    showBar(main, main.statusBar2(), QStringLiteral("actStatusBar2"), s.readBool(GENERAL, QStringLiteral("StatusBar2"), true));
    showBar(main, main.mainBar(), QStringLiteral("actMainToolBar"), s.readBool(GENERAL, QStringLiteral("Mainbar"), true));
    QAction *valid = main.actions().action(QStringLiteral("actValid"));
    const bool validShown = s.readBool(GENERAL, QStringLiteral("Valid"), valid ? valid->isChecked() : true);
    showBar(main, main.validatorPane(), QStringLiteral("actValid"), validShown);
}

void loadGeneral(Tmainfrm &main, SettingsStore &s) {
    RunSettings &run = main.run();
    run.ACFile = s.readString(GENERAL, QStringLiteral("ACFile"), run.ACFile);
    run.Integrate = s.readBool(GENERAL, QStringLiteral("Integrate"), run.Integrate);
    run.UseUnicode = s.readBool(GENERAL, QStringLiteral("UseUnicode"), run.UseUnicode);
    loadBars(main, s);
    // An interval below 1 ms would make the timer spin: it takes the default.
    const qint64 interval = s.readInteger(GENERAL, QStringLiteral("ASInt"), kDefaultAutosaveInterval);
    main.autosaveTimer()->setInterval(interval >= 1 && interval <= INT_MAX ? int(interval) : kDefaultAutosaveInterval);
    if (s.readBool(GENERAL, QStringLiteral("Autosave"), false)) main.autosaveTimer()->start();
    else main.autosaveTimer()->stop();
    run.Maxf = clamped(s.readInteger(GENERAL, QStringLiteral("Maxf"), run.Maxf), 0, 65535);
    run.HTMLSymbols = s.readBool(GENERAL, QStringLiteral("HTMLSymbols"), run.HTMLSymbols);
    run.Kind = clamped(s.readInteger(GENERAL, QStringLiteral("Kind"), run.Kind), 0, 255);
    run.Language = s.readString(GENERAL, QStringLiteral("Language"), run.Language);
}

void loadPrint(Tmainfrm &main, SettingsStore &s) {
    RunSettings &run = main.run();
    run.PrintColors = s.readBool(PRINT, QStringLiteral("Colors"), run.PrintColors);
    run.PrintNumbers = s.readBool(PRINT, QStringLiteral("Numbers"), run.PrintNumbers);
    run.PrintWrap = s.readBool(PRINT, QStringLiteral("Wrap"), run.PrintWrap);
    run.PrintSelectedOnly = s.readBool(PRINT, QStringLiteral("SelectedOnly"), run.PrintSelectedOnly);
    run.PrintHighlight = s.readBool(PRINT, QStringLiteral("Highlight"), run.PrintHighlight);
}

void saveEditor(SettingsStore &s, const Editor::Settings &e) {
    s.writeBool(EDITOR, QStringLiteral("ReadOnly"), e.readOnly);
    s.writeBool(EDITOR, QStringLiteral("WordWrap"), e.wordWrap);
    s.writeColor(EDITOR, QStringLiteral("Color"), e.color);
    s.writeInteger(EDITOR, QStringLiteral("LineSpace"), e.lineSpace);
    s.writeColor(EDITOR, QStringLiteral("ActiveLineColor"), e.activeLineColor);
    s.writeColor(EDITOR, QStringLiteral("GutterColor"), e.gutterColor);
    s.writeColor(EDITOR, QStringLiteral("SelColor"), e.selColor);
    s.writeColor(EDITOR, QStringLiteral("SelTextColor"), e.selTextColor);
    s.writeBool(EDITOR, QStringLiteral("LineNumbers"), e.lineNumbers);
    s.writeBool(EDITOR, QStringLiteral("WantTabs"), e.wantTabs);
    s.writeBool(EDITOR, QStringLiteral("WantReturns"), e.wantReturns);
    s.writeFont(EDITOR, QStringLiteral("Font"), e.font);
    s.writeFont(EDITOR, QStringLiteral("GutterFont"), e.gutterFont);
    s.writeInteger(EDITOR, QStringLiteral("RightEdge"), e.rightEdge);
    s.writeBool(EDITOR, QStringLiteral("TrimTrailingSpaces"), e.trimTrailingSpaces);
    s.writeBool(EDITOR, QStringLiteral("ShowSpecialChars"), e.showSpecialChars);
    s.writeBool(EDITOR, QStringLiteral("TabsToSpaces"), e.tabsToSpaces);
    s.writeBool(EDITOR, QStringLiteral("SmartTabs"), e.smartTabs);
    s.writeBool(EDITOR, QStringLiteral("ShowScrollHint"), e.showScrollHint);
}

void writeAllSettings(Tmainfrm &main) {
    SettingsStore &s = main.settings();
    const RunSettings &run = main.run();
    const QRect r = main.outerGeometry();
    s.writeInteger(FORM, QStringLiteral("Top"), r.top());
    s.writeInteger(FORM, QStringLiteral("Left"), r.left());
    s.writeInteger(FORM, QStringLiteral("Width"), r.width());
    s.writeInteger(FORM, QStringLiteral("Height"), r.height());
    s.writeInteger(GENERAL, QStringLiteral("Maxf"), run.Maxf);
    s.writeBool(GENERAL, QStringLiteral("Integrate"), run.Integrate);
    s.writeBool(GENERAL, QStringLiteral("Coolbar"), !main.coolBar()->isHidden());
    s.writeBool(GENERAL, QStringLiteral("TagToolbar"), run.TagToolbar);
    s.writeBool(GENERAL, QStringLiteral("StatusBar1"), !main.statusBar1()->isHidden());
    s.writeBool(GENERAL, QStringLiteral("StatusBar2"), !main.statusBar2()->isHidden());
    s.writeBool(GENERAL, QStringLiteral("Mainbar"), !main.mainBar()->isHidden());
    s.writeBool(GENERAL, QStringLiteral("Valid"), !main.validatorPane()->isHidden());
    s.writeBool(GENERAL, QStringLiteral("AutoSave"), main.autosaveTimer()->isActive());
    s.writeString(GENERAL, QStringLiteral("Language"), run.Language);
    s.writeBool(GENERAL, QStringLiteral("HTMLSymbols"), run.HTMLSymbols);
    s.writeBool(PRINT, QStringLiteral("Colors"), run.PrintColors);
    s.writeBool(PRINT, QStringLiteral("Numbers"), run.PrintNumbers);
    s.writeBool(PRINT, QStringLiteral("Wrap"), run.PrintWrap);
    s.writeBool(PRINT, QStringLiteral("SelectedOnly"), run.PrintSelectedOnly);
    s.writeBool(PRINT, QStringLiteral("Highlight"), run.PrintHighlight);
    s.writeInteger(GENERAL, QStringLiteral("ASInt"), main.autosaveTimer()->interval());
    s.writeBool(GENERAL, QStringLiteral("UseUnicode"), run.UseUnicode);
    s.writeString(GENERAL, QStringLiteral("ACFile"), run.ACFile);
    TEditFrm *doc = main.activeDocument();
    const QString path = doc ? doc->caption() : QString();
    const QString suffix = QFileInfo(path).suffix();
    s.writeString(EDITOR, QStringLiteral("Ext"), suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    if (doc) saveEditor(s, doc->Edit->currentSettings());
}

} // namespace

void loadSettings(Tmainfrm &main) {
    SettingsStore &s = main.settings();
    loadForm(main, s);
    loadGeneral(main, s);
    loadPrint(main, s);
}

void saveSettings(Tmainfrm &main) {
    // One read-modify-write of the whole file instead of one per key.
    main.settings().update([&main] { writeAllSettings(main); });
}

void applyEditorSettings(Tmainfrm &main, TEditFrm *doc) {
    SettingsStore &s = main.settings();
    Editor::Settings e = doc->Edit->currentSettings();
    e.readOnly = s.readBool(EDITOR, QStringLiteral("ReadOnly"), e.readOnly);
    e.wordWrap = s.readBool(EDITOR, QStringLiteral("WordWrap"), e.wordWrap);
    e.lineSpace = clamped(s.readInteger(EDITOR, QStringLiteral("LineSpace"), e.lineSpace), 0, 100);
    e.color = s.readColor(EDITOR, QStringLiteral("Color"), e.color);
    e.activeLineColor = s.readColor(EDITOR, QStringLiteral("ActiveLineColor"), e.activeLineColor);
    e.gutterColor = s.readColor(EDITOR, QStringLiteral("GutterColor"), e.gutterColor);
    e.selColor = s.readColor(EDITOR, QStringLiteral("SelColor"), e.selColor);
    e.selTextColor = s.readColor(EDITOR, QStringLiteral("SelTextColor"), e.selTextColor);
    e.lineNumbers = s.readBool(EDITOR, QStringLiteral("LineNumbers"), e.lineNumbers);
    e.wantReturns = s.readBool(EDITOR, QStringLiteral("WantReturns"), e.wantReturns);
    e.wantTabs = s.readBool(EDITOR, QStringLiteral("WantTabs"), e.wantTabs);
    e.font = s.readFont(EDITOR, QStringLiteral("Font"), e.font);
    e.gutterFont = s.readFont(EDITOR, QStringLiteral("GutterFont"), e.gutterFont);
    e.rightEdge = clamped(s.readInteger(EDITOR, QStringLiteral("RightEdge"), e.rightEdge), 0, 10000);
    e.trimTrailingSpaces = s.readBool(EDITOR, QStringLiteral("TrimTrailingSpaces"), e.trimTrailingSpaces);
    e.showSpecialChars = s.readBool(EDITOR, QStringLiteral("ShowSpecialChars"), e.showSpecialChars);
    e.tabsToSpaces = s.readBool(EDITOR, QStringLiteral("TabsToSpaces"), e.tabsToSpaces);
    e.smartTabs = s.readBool(EDITOR, QStringLiteral("SmartTabs"), e.smartTabs);
    e.showScrollHint = s.readBool(EDITOR, QStringLiteral("ShowScrollHint"), e.showScrollHint);
    if (!(e == doc->Edit->currentSettings())) doc->Edit->applySettings(e);
}
