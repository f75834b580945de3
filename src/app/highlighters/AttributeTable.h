// The named token kinds (attributes) of one highlighter, read and set by name.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QsciLexer;

// An attribute is the set of the lexer's styles that share one description; colour
// files address attributes by these names, matched without regard to case.
class AttributeTable {
public:
    explicit AttributeTable(QsciLexer *lexer);

    QStringList names() const;
    bool contains(const QString &name) const;
    QList<int> styles(const QString &name) const;

    // Reads give the look of the attribute's first style; an unknown name gives an
    // invalid colour and 0.
    QColor foreground(const QString &name) const;
    QColor background(const QString &name) const;
    int fontStyle(const QString &name) const; // TokenFontStyle bits

    // Writes change every style of the attribute; they return false for an unknown name.
    bool setForeground(const QString &name, const QColor &colour);
    bool setBackground(const QString &name, const QColor &colour);
    bool setFontStyle(const QString &name, int fontStyle);

private:
    struct Attribute {
        QString name;
        QList<int> styles;
    };
    const Attribute *find(const QString &name) const;

    QsciLexer *m_lexer;
    QList<Attribute> m_attributes;
};
