// The XML half of a user highlighter: which file extensions it claims, its
// comment and string forms, preprocessor lines and keywords.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The texts of the root element's direct children (an absent child gives an
// empty text). Names are matched exactly, letter case included; of several
// children with one name the first counts; the root's own name is free.
struct UserHighlighterDef {
    QString deffilter;
    QString detectprep;
    QString stringdelim;
    QString comments;
    QString keywords;
};

// Parses a whole document: nothing is returned unless it is well-formed.
// Throws std::runtime_error naming `fileName`, the line, the column and the
// reason for a document that is not; entity references that would expand
// beyond the parser's limit count as such. A document in a single-byte code
// page without an encoding declaration is read in the desktop's code page.
UserHighlighterDef parseUserHighlighterDef(const QByteArray &bytes, const QString &fileName);

// "True" or "False" in any letter case, or a number (0 false, any other
// value true). Throws std::runtime_error for anything else.
bool definitionBool(const QString &text, const QString &element);
// An integer from 0 to 255 in the settings store's forms. Throws
// std::runtime_error for text that is no integer or lies outside.
int definitionByte(const QString &text, const QString &element);

// The keyword list of a definition's keyword text: trimmed of blanks and
// control characters, then taken from the front: a double-quoted keyword
// (spaces allowed) or the characters up to the next space, the rest trimmed
// again after each. A double quote without a partner is dropped.
QStringList splitKeywords(const QString &text);
