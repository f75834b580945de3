// The documents open at the end of a run, in the form the LASTDOCUMENTS
// section of settings.ini keeps them: "Count"; for n = 1..Count "File<n>"
// (the path), "Caret<n>" ("line,column") and "Bookmarks<n>" (entries
// "number:line:column" joined by ";"); "Active" (1-based, 0: none).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

struct LastDocument {
    struct Bookmark {
        int number, line, column; // 0..9, 1-based line and column
        bool operator==(const Bookmark &) const = default;
    };
    QString path;
    int line = 1, column = 1; // the caret
    QList<Bookmark> bookmarks;
    bool operator==(const LastDocument &) const = default;
};

struct LastDocuments {
    QList<LastDocument> documents; // in the order they were opened
    int active = -1;               // index of the active one, or -1
};

// The section's entries, in the order above.
QList<std::pair<QString, QString>> lastDocumentsSection(const LastDocuments &last);

// From the section as SettingsStore::readSection gives it (keys in lower
// case). An entry without a path is left out; a caret that cannot be read
// is 1,1; a bookmark that cannot be read, or whose number is not 0..9, is
// left out.
LastDocuments parseLastDocuments(const QHash<QString, QString> &section);
