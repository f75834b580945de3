// The entries of an add-on menu: one per matching file of a folder.
#pragma once

#include <QList>
#include <QString>
#include <optional>

// One entry of a menu filled from a list: the caption shown (as it is, "&"
// is no accelerator) and the data it keeps, for a file its full path; or a
// separator.
struct MenuEntry {
    QString caption;
    QString data;
    bool separator = false;
    bool operator==(const MenuEntry &) const = default;
};

// A file's caption in an add-on menu: its name without the last extension
// (everything before the last "."); a name without "." is used whole.
QString entryCaption(const QString &fileName);

// One entry per file of `folder` whose name matches `pattern` ("*.tpl",
// letter case ignored), hidden files included, in the order the file system
// returns them; each keeps the folder path plus the file name. Folders are
// not listed. Nothing (not an empty list) when the folder does not exist,
// so that its menu stays as it is.
std::optional<QList<MenuEntry>> folderEntries(const QString &folder, const QString &pattern);
