// The "Project type" dialog.
#include "TTemp_Form.h"

#include "app/MainSettings.h"
#include "app/Tmainfrm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Index of "No Project" in projectTypes(), counted from 0; it must move with that entry if the
// list changes.
constexpr int kNoProject = 5;
constexpr int kColumns = 2;

// The row of the settings table that holds the project type.
const Setting<Tmainfrm> &kindSetting() {
    // Reading and writing both take section and key from this one row, so the two cannot drift
    // apart.
    for (const Setting<Tmainfrm> &k : mainSettingsTable())
        if (k.section == QLatin1String("GENERAL") && k.key == QLatin1String("Kind")) return k;
    throw std::logic_error("The settings table has no GENERAL \"Kind\"");
}

} // namespace

const QStringList &TTemp_Form::projectTypes() {
    // The position of a name is the number written to the settings: "HTML" is 0, "C#" is 7.
    // Inserting or reordering names would change the meaning of values already stored, so new ones
    // belong at the end.
    static const QStringList types = {
        QStringLiteral("HTML"),       QStringLiteral("XHTML"),      QStringLiteral("Java"), QStringLiteral("Perl"),
        QStringLiteral("My Project"), QStringLiteral("No Project"), QStringLiteral("C++"),  QStringLiteral("C#")};
    return types;
}

TTemp_Form::TTemp_Form(Tmainfrm &main) : QDialog(&main), m_main(main) {
    setObjectName(QStringLiteral("TTemp_Form"));
    setWindowTitle(tr("Project type"));
    RadioGroup1 = new QGroupBox(tr("Select project type:"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_items = new QButtonGroup(this);
    auto *grid = new QGridLayout(RadioGroup1);
    const QStringList &types = projectTypes();
    // Two columns, filled top to bottom: the first half of the items on the left.
    const int rows = int(types.size() + kColumns - 1) / kColumns;
    for (int i = 0; i < types.size(); ++i) {
        auto *item = new QRadioButton(types.at(i), RadioGroup1);
        item->setObjectName(QStringLiteral("item%1").arg(i));
        // The explicit id makes checkedId() return the list index itself.
        m_items->addButton(item, i);
        // With 8 types there are (8 + 2 - 1) / 2 = 4 rows, so item 5 lands in row 5 % 4 = 1,
        // column 5 / 4 = 1.
        grid->addWidget(item, i % rows, i / rows);
    }
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);
    // Holds the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TTemp_Form::itemIndex() const { return m_items->checkedId(); }

void TTemp_Form::setItemIndex(int index) {
    // button() returns null for an id no item has, -1 included, which leads to the unchecking
    // below.
    if (QAbstractButton *item = m_items->button(index)) {
        item->setChecked(true);
        return;
    }
    // An exclusive group keeps its check: lift it to leave none checked.
    m_items->setExclusive(false);
    for (QAbstractButton *item : m_items->buttons()) item->setChecked(false);
    m_items->setExclusive(true);
}

void TTemp_Form::FormCreate() {
    const Setting<Tmainfrm> &k = kindSetting();
    // The default is cast to qint64 because the std::get below throws unless the value holds
    // exactly that type.
    const SettingValue stored = readSetting(m_main.settings(), k.section, k.key, k.type, qint64(kNoProject), k.range);
    setItemIndex(int(std::get<qint64>(stored)));
}

void TTemp_Form::FormClose() {
    const int index = itemIndex();
    // Without this, -1 would overwrite the stored number.
    if (index < 0) return;
    const Setting<Tmainfrm> &k = kindSetting();
    m_main.settings().writeInteger(k.section, k.key, index);
}
