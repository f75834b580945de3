// The named token kinds (attributes) of one highlighter, read and set by name.
#include "AttributeTable.h"

#include "TokenStyle.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintillabase.h>

// Groups a lexer's styles by description, so that one name reaches all the styles that bear it.
// The constructor asks the lexer for its descriptions once; later calls look the name up with find
// and go straight to the lexer, so the table keeps no colours or fonts itself. The lexer is held
// by plain pointer and must outlive the table.
AttributeTable::AttributeTable(QsciLexer *lexer) : m_lexer(lexer) {
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
        // Styles 32 to 39 are the editor's own (line numbers, braces, ...).
        if (style >= QsciScintillaBase::STYLE_DEFAULT && style <= QsciScintillaBase::STYLE_LASTPREDEFINED) continue;
        const QString name = lexer->description(style);
        if (name.isEmpty()) continue;
        auto it = std::find_if(m_attributes.begin(), m_attributes.end(),
                               [&](const Attribute &a) { return a.name.compare(name, Qt::CaseInsensitive) == 0; });
        // A group is created with its first style already in it, so no list of styles is ever
        // empty and the readers can call first() without a check. Styles are visited in rising
        // order, which makes the first one the lowest.
        if (it == m_attributes.end())
            m_attributes.append({name, {style}});
        else
            it->styles.append(style);
    }
}

QStringList AttributeTable::names() const {
    QStringList result;
    for (const Attribute &a : m_attributes) result.append(a.name);
    return result;
}

// The result points into m_attributes, which only the constructor fills, so it stays valid while
// the table itself is neither assigned to nor destroyed.
const AttributeTable::Attribute *AttributeTable::find(const QString &name) const {
    for (const Attribute &a : m_attributes)
        if (a.name.compare(name, Qt::CaseInsensitive) == 0) return &a;
    return nullptr;
}

bool AttributeTable::contains(const QString &name) const { return find(name) != nullptr; }

QList<int> AttributeTable::styles(const QString &name) const {
    const Attribute *a = find(name);
    return a ? a->styles : QList<int>();
}

QColor AttributeTable::foreground(const QString &name) const {
    const Attribute *a = find(name);
    return a ? m_lexer->color(a->styles.first()) : QColor();
}

QColor AttributeTable::background(const QString &name) const {
    const Attribute *a = find(name);
    return a ? m_lexer->paper(a->styles.first()) : QColor();
}

int AttributeTable::fontStyle(const QString &name) const {
    const Attribute *a = find(name);
    if (!a) return 0;
    const QFont font = m_lexer->font(a->styles.first());
    return (font.bold() ? FontBold : 0) | (font.italic() ? FontItalic : 0) | (font.underline() ? FontUnderline : 0)
           | (font.strikeOut() ? FontStrikeOut : 0);
}

bool AttributeTable::setForeground(const QString &name, const QColor &colour) {
    const Attribute *a = find(name);
    if (!a) return false;
    for (int style : a->styles) m_lexer->setColor(colour, style);
    return true;
}

bool AttributeTable::setBackground(const QString &name, const QColor &colour) {
    const Attribute *a = find(name);
    if (!a) return false;
    for (int style : a->styles) m_lexer->setPaper(colour, style);
    return true;
}

bool AttributeTable::setFontStyle(const QString &name, int fontStyle) {
    const Attribute *a = find(name);
    if (!a) return false;
    // Each style starts from its own font, so styles of one attribute may differ in family or
    // size. Only the low four bits of fontStyle are passed on.
    for (int style : a->styles) m_lexer->setFont(withFontStyle(m_lexer->font(style), fontStyle & 0xF), style);
    return true;
}
