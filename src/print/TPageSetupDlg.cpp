/*
 * Builds the page setup dialog and moves values between its controls and the print settings. The
 * caller uses fill to load the controls and apply to write them back; in between, changes to these
 * values stay in the dialog. Header and footer share one set of code: makePart builds the controls
 * of a Part, fillPart loads them and applyPart reads them. Colours and fonts have no control that
 * holds them, so they are kept in the Part itself. One macros menu serves both texts and writes
 * into the box that m_target points to.
 */
#include "TPageSetupDlg.h"

#include "PrintEngine.h"
#include "app/ColorMapping.h"
#include "app/Tmainfrm.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A number box changed only by its arrows.
QSpinBox *arrowBox(QWidget *parent, const QString &name, int max) {
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, max);
    box->setSingleStep(1);
    box->findChild<QLineEdit *>()->setReadOnly(true);
    return box;
}

QCheckBox *check(QWidget *parent, const QString &name, const QString &caption) {
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // In a dialog push buttons are auto-default; turning it off keeps Enter in a text box from
    // pressing one of these instead of OK.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TPageSetupDlg::TPageSetupDlg(Tmainfrm &main, PrintEngine &engine) : QDialog(&main), m_main(main), m_engine(engine) {
    setObjectName(QStringLiteral("PageSetupDlg"));
    setWindowTitle(tr("Page setup"));
    setModal(true);

    Macroses = new QMenu(this);
    Macroses->setObjectName(QStringLiteral("Macroses"));
    // Each pair is the action's object name and the macro text it inserts. The captions below run
    // in the same order, and the loop counts both, so a new macro needs a change in all three
    // places.
    const std::pair<const char *, const char *> entries[] = {{"Date1", "$DATE$"},
                                                             {"ime1", "$TIME$"},
                                                             {"Filename1", "$TITLE$"},
                                                             {"Pagenumber1", "$PAGENUM$"},
                                                             {"Pagecount1", "$PAGECOUNT$"}};
    const QString captions[] = {tr("Date"), tr("Time"), tr("File name"), tr("Page number"), tr("Page count")};
    for (int i = 0; i < 5; ++i) {
        QAction *a = Macroses->addAction(captions[i]);
        a->setObjectName(QString::fromLatin1(entries[i].first));
        // Captured by value because the slot runs long after this loop and its local arrays are
        // gone.
        const QString macro = QString::fromLatin1(entries[i].second);
        connect(a, &QAction::triggered, this, [this, macro] { insertMacro(macro); });
    }

    auto *info = new QGroupBox(tr("Information:"), this);
    auto *infoLayout = new QFormLayout(info);
    FileName = new QLabel(info);
    FileName->setObjectName(QStringLiteral("FileName"));
    PageCount = new QLabel(info);
    PageCount->setObjectName(QStringLiteral("PageCount"));
    infoLayout->addRow(tr("File:"), FileName);
    infoLayout->addRow(tr("Pages:"), PageCount);

    auto *margins = new QGroupBox(tr("Margins:"), this);
    auto *marginLayout = new QFormLayout(margins);
    // The upper limit of 100 matches the clamp in roundMargin, so a value from there always fits
    // the box.
    TopField = arrowBox(margins, QStringLiteral("TopField"), 100);
    BottomField = arrowBox(margins, QStringLiteral("BottomField"), 100);
    RightField = arrowBox(margins, QStringLiteral("RightField"), 100);
    LeftField = arrowBox(margins, QStringLiteral("LeftField"), 100);
    marginLayout->addRow(tr("Top:"), TopField);
    marginLayout->addRow(tr("Bottom:"), BottomField);
    marginLayout->addRow(tr("Right:"), RightField);
    marginLayout->addRow(tr("Left:"), LeftField);

    auto *options = new QGroupBox(tr("Options:"), this);
    auto *optionLayout = new QVBoxLayout(options);
    auto *copiesRow = new QFormLayout;
    CopiesCount = arrowBox(options, QStringLiteral("CopiesCount"), 100);
    copiesRow->addRow(tr("Copies:"), CopiesCount);
    optionLayout->addLayout(copiesRow);
    ColorPrint = check(options, QStringLiteral("ColorPrint"), tr("Use colors"));
    UseHighlighting = check(options, QStringLiteral("UseHighlighting"), tr("Syntax print"));
    LineWrap = check(options, QStringLiteral("LineWrap"), tr("Word wrap"));
    LineNumbers = check(options, QStringLiteral("LineNumbers"), tr("Line numbers"));
    FullPath = check(options, QStringLiteral("FullPath"), tr("Full file name in macros"));
    for (QCheckBox *c : {ColorPrint, UseHighlighting, LineWrap, LineNumbers, FullPath}) optionLayout->addWidget(c);

    auto *headers = new QGroupBox(tr("Headers && footers:"), this);
    auto *headerLayout = new QVBoxLayout(headers);
    // The lambdas connected in makePart keep references to the Part they are given; top and bottom
    // are members and so live as long as the dialog.
    headerLayout->addWidget(
        makePart(top, QStringLiteral("Top"), QStringLiteral("TFText"), QStringLiteral("TopFontBtn"), tr("Top:")));
    headerLayout->addWidget(makePart(bottom, QStringLiteral("Bottom"), QStringLiteral("BFText"),
                                     QStringLiteral("BottonFontBtn"), tr("Bottom:")));

    PrinterSetupBtn = button(this, QStringLiteral("PrinterSetupBtn"), tr("Printer setup"));
    // Works on the engine's own printer object, apart from fill and apply, so this dialog's Cancel
    // does not undo what was set there.
    connect(PrinterSetupBtn, &QPushButton::clicked, this,
            [this] { m_main.guard().run([&] { m_main.dialogs().printerSetup(this, &m_engine.printer()); }); });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(PrinterSetupBtn, QDialogButtonBox::ActionRole);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(info, 0, 0);
    grid->addWidget(margins, 1, 0);
    grid->addWidget(options, 2, 0);
    // Spans the three rows of the left column, so the header and footer controls stand beside
    // information, margins and options.
    grid->addWidget(headers, 0, 1, 3, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);
}

// Builds one group of controls and stores their pointers in `part`. The prefix makes the object
// names distinct, for example "TopBox" and "BottomBox"; the text and font button names are passed
// whole because they do not follow that pattern.
QWidget *TPageSetupDlg::makePart(Part &part, const QString &prefix, const QString &textName, const QString &fontName,
                                 const QString &caption) {
    auto *box = new QGroupBox(caption, this);
    box->setObjectName(prefix + QStringLiteral("Part"));
    auto *layout = new QGridLayout(box);
    part.box = check(box, prefix + QStringLiteral("Box"), tr("Box"));
    part.line = check(box, prefix + QStringLiteral("Line"), tr("Line"));
    part.shade = check(box, prefix + QStringLiteral("Shade"), tr("Shade"));
    layout->addWidget(part.box, 0, 0);
    layout->addWidget(part.line, 0, 1);
    layout->addWidget(part.shade, 0, 2);

    // Adds one row of label, colour swatch and button. The pointers come in by reference so that
    // the row fills the Part's fields, and the member pointer says which of its colours the button
    // edits, so border and shade share one click handler.
    const auto swatch = [&](const QString &name, const QString &label, QLabel *&sw, QPushButton *&btn, int row,
                            QColor Part::*color) {
        layout->addWidget(new QLabel(label, box), row, 0);
        sw = new QLabel(box);
        sw->setObjectName(prefix + name);
        sw->setFixedSize(32, 16);
        sw->setAutoFillBackground(true);
        layout->addWidget(sw, row, 1);
        btn = button(box, prefix + name + QStringLiteral("Btn"), QStringLiteral("..."));
        layout->addWidget(btn, row, 2);
        QLabel *target = sw;
        // This handler outlives makePart, so it copies the label pointer and the member pointer;
        // only `part` is held by reference. An empty answer from the colour dialog leaves both the
        // stored colour and the swatch alone.
        connect(btn, &QPushButton::clicked, this, [this, &part, target, color] {
            m_main.guard().run([&] {
                if (const auto c = m_main.dialogs().color(this, part.*color)) {
                    part.*color = *c;
                    paintSwatch(target, *c);
                }
            });
        });
    };
    swatch(QStringLiteral("BorderColor"), tr("Border color:"), part.borderSwatch, part.borderBtn, 1, &Part::border);
    swatch(QStringLiteral("ShadeColor"), tr("Shade color:"), part.shadeSwatch, part.shadeBtn, 2, &Part::shadeColor);

    layout->addWidget(new QLabel(tr("Text:"), box), 3, 0);
    part.text = new QLineEdit(box);
    part.text->setObjectName(textName);
    layout->addWidget(part.text, 3, 1, 1, 2);

    auto *row = new QHBoxLayout;
    part.fontBtn = button(box, fontName, tr("Font"));
    // The chosen font changes only the Part's copy; applyPart carries it into the settings. An
    // empty answer keeps the old font.
    connect(part.fontBtn, &QPushButton::clicked, this, [this, &part] {
        m_main.guard().run([&] {
            if (const auto f = m_main.dialogs().font(this, toQFont(part.font))) part.font = fromQFont(*f, part.font);
        });
    });
    part.macrosBtn = button(box, prefix + QStringLiteral("MacrosBtn"), tr("Macroses"));
    part.arrowBtn = button(box, prefix + QStringLiteral("MacrosArrow"), QStringLiteral("\u25BE"));
    part.arrowBtn->setFixedWidth(20);
    // Both buttons open the same menu at the same place, since openMacros positions it by the
    // macros button.
    connect(part.macrosBtn, &QPushButton::clicked, this, [this, &part] { openMacros(part); });
    connect(part.arrowBtn, &QPushButton::clicked, this, [this, &part] { openMacros(part); });
    row->addWidget(part.fontBtn);
    row->addWidget(part.macrosBtn);
    row->addWidget(part.arrowBtn);
    row->addStretch();
    layout->addLayout(row, 4, 0, 1, 3);

    auto *align = new QHBoxLayout;
    align->addWidget(new QLabel(tr("Alignment:"), box));
    // Radio buttons with the same parent exclude each other, so the group box as parent keeps the
    // header's choice apart from the footer's.
    part.left = new QRadioButton(tr("Left"), box);
    part.center = new QRadioButton(tr("Center"), box);
    part.right = new QRadioButton(tr("Right"), box);
    part.left->setObjectName(prefix + QStringLiteral("Left"));
    part.center->setObjectName(prefix + QStringLiteral("Center"));
    part.right->setObjectName(prefix + QStringLiteral("Right"));
    // Gives the group a checked button from the start, so that there is a choice even before
    // fillPart runs.
    part.center->setChecked(true);
    align->addWidget(part.left);
    align->addWidget(part.center);
    align->addWidget(part.right);
    layout->addLayout(align, 5, 0, 1, 3);
    return box;
}

// Under the default rounding mode 12.5 gives 12 and 13.5 gives 14; -3 gives 0 and 250 gives 100.
// The clamp comes before the cast, so a huge value cannot overflow the int.
int TPageSetupDlg::roundMargin(double mm) { return int(std::clamp(std::nearbyint(mm), 0.0, 100.0)); }

// palette() yields the current palette to copy and change, and setPalette makes the change take
// effect. The colour shows because makePart turned on the label's background fill.
void TPageSetupDlg::paintSwatch(QLabel *swatch, const QColor &c) {
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, c);
    swatch->setPalette(p);
}

// The target is set before the menu opens, because popup returns at once and insertMacro runs only
// when an entry is chosen. It stays set afterwards.
void TPageSetupDlg::openMacros(Part &part) {
    m_target = part.text;
    Macroses->popup(part.macrosBtn->mapToGlobal(QPoint(0, part.macrosBtn->height())));
}

// The macro goes in at the text cursor and replaces a selection, if there is one.
void TPageSetupDlg::insertMacro(const QString &macro) {
    // Opened by a right click before either macros button, the menu has no
    // text box to write into and does nothing.
    if (m_target) m_target->insert(macro);
}

// Leaves m_target alone, so a macro picked here goes to the text whose macros button was used
// last.
void TPageSetupDlg::contextMenuEvent(QContextMenuEvent *e) { Macroses->popup(e->globalPos()); }

void TPageSetupDlg::fillPart(Part &part, const HeaderFooter &hf) {
    part.box->setChecked(hf.box);
    part.line->setChecked(hf.line);
    part.shade->setChecked(hf.shade);
    // The colours are stored as well as painted, because applyPart reads them from the Part and
    // not from the swatches.
    part.border = toQColor(hf.lineColor);
    part.shadeColor = toQColor(hf.shadeColor);
    paintSwatch(part.borderSwatch, part.border);
    paintSwatch(part.shadeSwatch, part.shadeColor);
    // The part's default font is loaded, not the font of its first item; on the way back applyPart
    // gives it to both.
    part.font = hf.defaultFont;
    // Without items the part shows an empty, centred text. The early return also keeps front()
    // from being called on an empty list.
    if (hf.items.empty()) {
        part.text->clear();
        part.center->setChecked(true);
        return;
    }
    // Only the first item is shown and edited. An alignment that is neither left nor right checks
    // the centre button.
    const HeaderItem &first = hf.items.front();
    part.text->setText(first.text);
    (first.alignment == PrintAlignment::Left    ? part.left
     : first.alignment == PrintAlignment::Right ? part.right
                                                : part.center)
        ->setChecked(true);
}

void TPageSetupDlg::fill(const PrintSettings &s, const PrintOptions &o) {
    TopField->setValue(roundMargin(s.margins.top));
    BottomField->setValue(roundMargin(s.margins.bottom));
    RightField->setValue(roundMargin(s.margins.right));
    LeftField->setValue(roundMargin(s.margins.left));
    // A count outside the box's range is brought to its nearest end, so 250 copies show as 100.
    CopiesCount->setValue(std::clamp(s.copies, 0, 100));
    ColorPrint->setChecked(o.colors);
    UseHighlighting->setChecked(o.highlight);
    LineWrap->setChecked(o.wrap);
    LineNumbers->setChecked(o.numbers);
    FullPath->setChecked(s.fullPath);
    fillPart(top, s.header);
    fillPart(bottom, s.footer);
}

void TPageSetupDlg::applyPart(const Part &part, HeaderFooter &hf) const {
    hf.box = part.box->isChecked();
    hf.line = part.line->isChecked();
    hf.shade = part.shade->isChecked();
    hf.lineColor = fromQColor(part.border);
    hf.shadeColor = fromQColor(part.shadeColor);
    hf.defaultFont = part.font;
    // Centre is the fallback when neither left nor right is checked, as in fillPart.
    const PrintAlignment alignment = part.left->isChecked()    ? PrintAlignment::Left
                                     : part.right->isChecked() ? PrintAlignment::Right
                                                               : PrintAlignment::Center;
    // A part without items gets its first one here, even when the text box is empty; later calls
    // then take the path below and change that item.
    if (hf.items.empty()) {
        hf.add(part.text->text(), alignment, 1);
        return;
    }
    // Overwrites the first item in place, including its line and font; further items keep their
    // values.
    HeaderItem &first = hf.items.front();
    first.text = part.text->text();
    first.alignment = alignment;
    first.line = 1;
    first.font = hf.defaultFont;
}

// The counterpart of fill: a setting added to one needs its line in the other, or the control's
// value is lost. Settings without a control here are left as they are.
void TPageSetupDlg::apply(PrintSettings &s, PrintOptions &o) const {
    s.margins.top = TopField->value();
    s.margins.bottom = BottomField->value();
    s.margins.left = LeftField->value();
    s.margins.right = RightField->value();
    s.copies = CopiesCount->value();
    o.colors = ColorPrint->isChecked();
    o.highlight = UseHighlighting->isChecked();
    o.wrap = LineWrap->isChecked();
    o.numbers = LineNumbers->isChecked();
    s.fullPath = FullPath->isChecked();
    applyPart(top, s.header);
    applyPart(bottom, s.footer);
}
