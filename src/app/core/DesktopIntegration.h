// Binding file extensions to the program and the "open in" entry of the file
// managers, the freedesktop way, for the current user: a desktop entry in
// $XDG_DATA_HOME/applications, a MIME type (for an extension that has none)
// in $XDG_DATA_HOME/mime/packages, the default application in
// $XDG_CONFIG_HOME/mimeapps.list, and a desktop entry with an action for all
// files in $XDG_DATA_HOME/kio/servicemenus.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>

namespace DesktopIntegration {

// The program's desktop entry, by its file name (the desktop file id).
inline const QString kDesktopId = QStringLiteral("velmora.desktop");
// The description of the MIME types made for extensions.
inline const QString kTypeDescription = QStringLiteral("Norvid File");

// ---- desktop entry values -------------------------------------------------

// A string value as a desktop entry stores it: "\\", "\n", "\t", "\r" and a
// leading blank ("\s") escaped.
QString escapeValue(const QString &text);
QString unescapeValue(const QString &value);
// A list value: each item escaped, ";" inside an item as "\;", each item
// followed by ";".
QString listValue(const QStringList &items);
QStringList parseListValue(const QString &value);

// The Exec value that runs `program` with one file: the program in double
// quotes with '"', '`', '$' and '\' escaped, " %f", "%" doubled, then
// escaped as a string value. No file or program name can add to the command.
QString execValue(const QString &program);

// ---- extensions and MIME types --------------------------------------------

// What the user typed as an extension: "." put in front when missing. Empty
// when there is nothing to bind: an empty text, "." alone, or a text with a
// "/" or a control character, which no file name ends with.
QString normalisedExtension(const QString &typed);
// The type made for an extension that has none: "text/x-velmora-" and the
// extension without its first dot, in lower case, each character outside
// a-z, 0-9, "+", "-", "." as "_" and two hexadecimal digits per UTF-8 byte.
QString ownMimeType(const QString &extension);
// The package declaring it: "velmora-" and the same name part, ".xml".
QString ownPackageName(const QString &extension);
// The glob matching names that end with the extension ("*.php"); "*", "?"
// and "[" of the extension are bracketed so they match only themselves.
QString extensionGlob(const QString &extension);
// The shared-mime-info package declaring `type` for `extension`.
QByteArray mimePackage(const QString &type, const QString &extension);

// ---- the desktop entries ----------------------------------------------------

// What the program's desktop entry records: the extensions bound (in the
// key "X-Velmora-Extensions") and the MIME types it opens.
struct Bindings {
    QStringList extensions;
    QStringList mimeTypes;
    bool operator==(const Bindings &) const = default;
};
QByteArray applicationEntry(const QString &program, const Bindings &bindings);
// Reads the two keys of the [Desktop Entry] group; anything else is ignored.
Bindings parseApplicationEntry(QByteArrayView bytes);

// The file-manager entry: one action, captioned `caption`, for all files.
QByteArray openActionEntry(const QString &program, const QString &caption);

// ---- mimeapps.list ----------------------------------------------------------

// `mimeapps` with `desktopId` first in the list of `type` in the groups
// [Default Applications] and [Added Associations] (on), or taken out of both
// (off; a list left empty goes with its key). Every other line stays as it
// was; a missing group is appended.
QString withAssociation(const QString &mimeapps, const QString &type, const QString &desktopId, bool on);

// ---- the user's files -------------------------------------------------------

struct Places {
    QString dataHome;   // $XDG_DATA_HOME, else ~/.local/share
    QString configHome; // $XDG_CONFIG_HOME, else ~/.config
};
Places userPlaces();

// The MIME types the desktop knows for names ending with the extension.
using KnownTypes = std::function<QStringList(const QString &extension)>;
QStringList knownMimeTypes(const QString &extension);

// Writes and removes the files above. Every write goes through the file
// writer and throws FileWriteError when it fails; after a change the desktop
// databases are brought up to date by "update-mime-database" and
// "update-desktop-database" where those are installed.
class UserFileTypes {
public:
    explicit UserFileTypes(QString program, Places places = userPlaces(), KnownTypes known = knownMimeTypes);

    // Binds the (normalised) extension: its known MIME types, or a type
    // made for it, open in the program by default.
    void bindExtension(const QString &extension);
    // Unbinds it: the types that no other bound extension needs are no
    // longer the program's. An extension that is not bound does nothing.
    void unbindExtension(const QString &extension);
    // Writes the file-manager entry, or removes it (absent: nothing to do).
    void setOpenAction(bool on, const QString &caption);

    QString desktopEntryPath() const;
    QString packagePath(const QString &extension) const;
    QString mimeappsPath() const;
    QString openActionPath() const;

private:
    QString m_program;
    Places m_places;
    KnownTypes m_known;

    Bindings readBindings() const;
    QStringList typesOf(const QString &extension) const;
    void writeBindings(const Bindings &bindings);
    void associate(const QStringList &types, bool on);
    void runTool(const QString &tool, const QString &folder) const;
};

} // namespace DesktopIntegration
