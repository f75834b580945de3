/*
 * Builds and parses the text of desktop entries, MIME packages and mimeapps.list, and applies the
 * results to the user's folders. The free functions only turn values into text and back;
 * UserFileTypes reads a file, passes its content through them, writes the result and runs the
 * desktop's update tools. The bindings are not kept in memory: the program's desktop entry is the
 * record of what is bound and is read again for each change. Binding creates a MIME package before
 * anything refers to its type, and unbinding deletes that package last, because its presence on
 * disk tells which types the extension stands for.
 */
#include "DesktopIntegration.h"

#include "storage/core/FileAccess.h"
#include "storage/core/FileWriter.h"
#include "storage/core/NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamWriter>
#include <stdexcept>

namespace DesktopIntegration {

namespace {

const QString kDesktopGroup = QStringLiteral("[Desktop Entry]");
const QString kExtensionsKey = QStringLiteral("X-Velmora-Extensions");
const QString kIcon = QStringLiteral("accessories-text-editor");

// Lone surrogates stand for bytes that are not UTF-8 (NativePath): a desktop
// entry is UTF-8 text and cannot hold them.
bool isUtf8Text(const QString &text) {
    // A high surrogate directly followed by a low one is an ordinary character and is skipped as a
    // pair; a surrogate left over on its own makes the text unfit.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

// Called before the first write of an operation, so a program path that cannot be stored stops it
// with no file changed.
void requireUtf8Path(const QString &program) {
    if (!isUtf8Text(program))
        throw std::runtime_error(
            QStringLiteral("The program path \"%1\" is not UTF-8 text, so no desktop entry can name it.")
                .arg(program)
                .toStdString());
}

// The whole of one of our files, or nothing when it is not there.
QByteArray readOwnFile(const QString &path) { return FileAccess::readRegularFile(path).value_or(QByteArray()); }

// The parent folders, such as mime/packages, may not exist yet for this user, so they are created
// before the write.
void writeOwnFile(const QString &path, QByteArrayView bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    FileWriter::writeWhole(path, bytes);
}

// True when a file was there and is gone.
bool removeOwnFile(const QString &path) {
    // An absent file is a normal case and not an error: unbinding calls this for extensions that
    // never had a package of their own.
    if (!QFileInfo::exists(path)) return false;
    QFile file(path);
    if (!file.remove())
        throw std::runtime_error(
            QStringLiteral("Cannot delete file \"%1\". %2").arg(path, file.errorString()).toStdString());
    return true;
}

// Keeps the order of the list and the spelling already in it: adding ".PHP" to a list that holds
// ".php" changes nothing.
void appendUnique(QStringList &list, const QStringList &items) {
    for (const QString &item : items)
        if (!list.contains(item, Qt::CaseInsensitive)) list << item;
}

} // namespace

// ---- desktop entry values -------------------------------------------------

QString escapeValue(const QString &text) {
    // A blank needs its escape only at the front, where parseApplicationEntry would otherwise trim
    // it away after the "=". Blanks further in stay readable as they are.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QLatin1String("\\s");
        else
            out += c;
    }
    return out;
}

namespace {

// Undoes escapeValue; with `list`, an unescaped ";" ends an item and "\;"
// is a ";" inside one.
QStringList unescape(const QString &value, bool list) {
    QStringList items;
    QString item;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash that ends the value has nothing to escape, so it falls through to the last
        // branch and is kept as a plain character.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value[++i];
            if (n == QLatin1Char('s'))
                item += QLatin1Char(' ');
            else if (n == QLatin1Char('n'))
                item += QLatin1Char('\n');
            else if (n == QLatin1Char('t'))
                item += QLatin1Char('\t');
            else if (n == QLatin1Char('r'))
                item += QLatin1Char('\r');
            else if (n == QLatin1Char('\\') || (list && n == QLatin1Char(';')))
                item += n;
            else
                item += QString(c) + n; // not an escape: kept as written
        } else if (list && c == QLatin1Char(';')) {
            items << item;
            item.clear();
        } else {
            item += c;
        }
    }
    // A list may lack its final ";": "a;b" and "a;b;" both give two items, and an empty list value
    // gives none. Without `list` there is exactly one item, even for an empty value, which
    // unescapeValue relies on.
    if (!list || !item.isEmpty()) items << item;
    return items;
}

} // namespace

QString unescapeValue(const QString &value) { return unescape(value, false).value(0); }

QString listValue(const QStringList &items) {
    QString out;
    // The ";" must be escaped after escapeValue has run; the other way round, the backslash of
    // "\;" would itself be doubled and the item would split on reading. The item "a;b" becomes
    // "a\;b;".
    for (const QString &item : items) out += escapeValue(item).replace(QLatin1Char(';'), QLatin1String("\\;")) + ';';
    return out;
}

QStringList parseListValue(const QString &value) { return unescape(value, true); }

// Two layers of escaping are applied in the order opposite to reading. Quoting first turns
// /opt/a$b into "/opt/a\$b" with its quotes, then escapeValue doubles the backslash, so the file
// holds "/opt/a\\$b" %f. The field code is added after the "%" doubling, so its own "%" stays
// single.
QString execValue(const QString &program) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // "%" starts a field code: a literal one is doubled.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return escapeValue(quoted + QLatin1String(" %f"));
}

// ---- extensions and MIME types --------------------------------------------

QString normalisedExtension(const QString &typed) {
    // Upper and lower case are kept as typed, and inner dots are allowed: "php" becomes ".php" and
    // ".tar.gz" stays whole. Callers must treat an empty result as nothing to bind.
    if (typed.isEmpty()) return {};
    const QString ext = typed.startsWith(QLatin1Char('.')) ? typed : QLatin1Char('.') + typed;
    if (ext == QLatin1String(".") || !isUtf8Text(ext)) return {};
    for (const QChar c : ext)
        if (c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7f) return {};
    return ext;
}

namespace {

QString typeNamePart(const QString &extension) {
    QString out;
    // "_" is not among the plain characters and becomes "_5f", so an escape cannot be confused
    // with typed text, and two extensions share a name part only when they differ in case alone.
    // For example ".c#" gives "c_23".
    for (const char byte : extension.mid(1).toLower().toUtf8()) {
        const bool plain =
            (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '+' || byte == '-' || byte == '.';
        // The cast to uchar matters where char is signed: a UTF-8 byte such as 0xC3 would
        // otherwise widen to a negative number and print as eight digits instead of "c3".
        out +=
            plain ? QString(QLatin1Char(byte)) : QStringLiteral("_%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0'));
    }
    return out;
}

} // namespace

QString ownMimeType(const QString &extension) { return QStringLiteral("text/x-velmora-") + typeNamePart(extension); }

QString ownPackageName(const QString &extension) {
    return QStringLiteral("velmora-") + typeNamePart(extension) + QStringLiteral(".xml");
}

// A bracketed character matches itself in a glob, so ".a*" becomes "*.a[*]". A "]" needs no
// treatment because every "[" before it has been closed.
QString extensionGlob(const QString &extension) {
    QString glob = QStringLiteral("*");
    for (const QChar c : extension) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            glob += QLatin1Char('[') + c + QLatin1Char(']');
        else
            glob += c;
    }
    return glob;
}

QByteArray mimePackage(const QString &type, const QString &extension) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Called before any element is open, the namespace declaration lands on the next one, the
    // mime-info root.
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), type);
    xml.writeTextElement(QStringLiteral("comment"), kTypeDescription);
    // The attribute that follows belongs to this empty element, so nothing may be written between
    // the two calls. The writer escapes characters such as "&" in the pattern, so the extension is
    // passed unescaped.
    xml.writeEmptyElement(QStringLiteral("glob"));
    xml.writeAttribute(QStringLiteral("pattern"), extensionGlob(extension));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// ---- the desktop entries ----------------------------------------------------

QByteArray applicationEntry(const QString &program, const Bindings &bindings) {
    QString text = kDesktopGroup + QLatin1Char('\n');
    text += QStringLiteral("Type=Application\n"
                           "Name=Velmora\n"
                           "GenericName=Text Editor\n");
    text += QStringLiteral("Exec=") + execValue(program) + QLatin1Char('\n');
    text += QStringLiteral("Icon=") + kIcon + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n"
                           "Categories=Utility;TextEditor;\n");
    text += QStringLiteral("MimeType=") + listValue(bindings.mimeTypes) + QLatin1Char('\n');
    // The extensions get a key of their own because they cannot be worked out again from the MIME
    // types: several extensions may share one type, and one extension may have several.
    text += kExtensionsKey + QLatin1Char('=') + listValue(bindings.extensions) + QLatin1Char('\n');
    return text.toUtf8();
}

// Empty input gives empty bindings, which is how a missing desktop entry comes to mean that
// nothing is bound. When a key occurs twice in the group, the later line replaces the earlier.
Bindings parseApplicationEntry(QByteArrayView bytes) {
    Bindings bindings;
    bool inGroup = false;
    for (QString line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == kDesktopGroup;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inGroup || eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("MimeType"))
            bindings.mimeTypes = parseListValue(value);
        else if (key == kExtensionsKey)
            bindings.extensions = parseListValue(value);
    }
    return bindings;
}

// The name after "Actions=" and the one in the action's group header must stay identical, since
// that is how the action is found. Escaping the caption keeps a line break in it from starting a
// new key.
QByteArray openActionEntry(const QString &program, const QString &caption) {
    QString text = kDesktopGroup + QLatin1Char('\n');
    text += QStringLiteral("Type=Service\n"
                           "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                           "MimeType=all/allfiles;\n"
                           "Actions=openInVelmora;\n"
                           "\n"
                           "[Desktop Action openInVelmora]\n");
    text += QStringLiteral("Name=") + escapeValue(caption) + QLatin1Char('\n');
    text += QStringLiteral("Icon=") + kIcon + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + execValue(program) + QLatin1Char('\n');
    return text.toUtf8();
}

// ---- mimeapps.list ----------------------------------------------------------

namespace {

bool isGroupLine(const QString &line) { return line.trimmed().startsWith(QLatin1Char('[')); }

// Edits one group in place and touches at most one entry line, the first whose key is `type`.
// Callers pass the whole file as lines, so the indexes here are positions in the file.
void associateInGroup(QStringList &lines, const QString &group, const QString &type, const QString &id, bool on) {
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size() && header < 0; ++i)
        if (lines[i].trimmed() == group) header = i;
    if (header < 0) {
        if (!on) return;
        // Before the empty piece that a final line break leaves.
        qsizetype at = lines.size();
        if (at > 0 && lines.last().isEmpty()) --at;
        // A blank line separates the new group from what precedes it. For an empty file, the
        // single empty piece is at index 0, so no separator is added and the header becomes the
        // first line.
        if (at > 0 && !lines[at - 1].trimmed().isEmpty()) lines.insert(at++, QString());
        lines.insert(at, group);
        lines.insert(at + 1, type + QLatin1Char('=') + id + QLatin1Char(';'));
        return;
    }
    for (qsizetype i = header + 1; i < lines.size() && !isGroupLine(lines[i]); ++i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        if (eq < 0 || lines[i].left(eq).trimmed().compare(type, Qt::CaseInsensitive) != 0) continue;
        // Removing the id before putting it in front keeps it single and makes a repeated call
        // harmless: with b.desktop switched on, "a.desktop;b.desktop;" becomes
        // "b.desktop;a.desktop;". The other programs keep their relative order.
        QStringList ids = lines[i].mid(eq + 1).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        ids.removeAll(id);
        if (on) ids.prepend(id);
        if (ids.isEmpty())
            lines.removeAt(i);
        else
            lines[i] = lines[i].left(eq).trimmed() + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';');
        return;
    }
    // Reached when the group exists but has no line for the type. The new line goes directly under
    // the header, which surely lies inside the group.
    if (on) lines.insert(header + 1, type + QLatin1Char('=') + id + QLatin1Char(';'));
}

} // namespace

QString withAssociation(const QString &mimeapps, const QString &type, const QString &desktopId, bool on) {
    QStringList lines = mimeapps.split(QLatin1Char('\n'));
    if (mimeapps.isEmpty()) lines = {QString()};
    for (const QString &group : {QStringLiteral("[Default Applications]"), QStringLiteral("[Added Associations]")})
        associateInGroup(lines, group, type, desktopId, on);
    QString out = lines.join(QLatin1Char('\n'));
    // Empty text stays empty, so switching an association off for a user without a mimeapps.list
    // does not lead associate to create one.
    if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n'))) out += QLatin1Char('\n');
    return out;
}

// ---- the user's files -------------------------------------------------------

Places userPlaces() {
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
}

// The lookup goes by name alone and no such file has to exist; the "x" supplies a base name, as in
// "x.php". An empty result is what makes bindExtension create a type.
QStringList knownMimeTypes(const QString &extension) {
    QStringList names;
    for (const QMimeType &type : QMimeDatabase().mimeTypesForFileName(QStringLiteral("x") + extension))
        names << type.name();
    return names;
}

UserFileTypes::UserFileTypes(QString program, Places places, KnownTypes known)
    : m_program(std::move(program)), m_places(std::move(places)), m_known(std::move(known)) {}

QString UserFileTypes::desktopEntryPath() const {
    return m_places.dataHome + QStringLiteral("/applications/") + kDesktopId;
}
QString UserFileTypes::packagePath(const QString &extension) const {
    return m_places.dataHome + QStringLiteral("/mime/packages/") + ownPackageName(extension);
}
QString UserFileTypes::mimeappsPath() const { return m_places.configHome + QStringLiteral("/mimeapps.list"); }
QString UserFileTypes::openActionPath() const {
    return m_places.dataHome + QStringLiteral("/kio/servicemenus/velmora-open.desktop");
}

Bindings UserFileTypes::readBindings() const { return parseApplicationEntry(readOwnFile(desktopEntryPath())); }

// The types the extension stands for: the known ones and the one made for it.
QStringList UserFileTypes::typesOf(const QString &extension) const {
    QStringList types = m_known(extension);
    if (QFileInfo::exists(packagePath(extension))) appendUnique(types, {ownMimeType(extension)});
    return types;
}

// The desktop entry exists only while at least one extension is bound; the last unbinding deletes
// it instead of leaving an entry without types.
void UserFileTypes::writeBindings(const Bindings &bindings) {
    if (bindings.extensions.isEmpty())
        removeOwnFile(desktopEntryPath());
    else
        writeOwnFile(desktopEntryPath(), applicationEntry(m_program, bindings));
    runTool(QStringLiteral("update-desktop-database"), m_places.dataHome + QStringLiteral("/applications"));
}

// All types are applied to one copy of the text and written once. When nothing changed, the user's
// file is not rewritten.
void UserFileTypes::associate(const QStringList &types, bool on) {
    const QByteArray before = readOwnFile(mimeappsPath());
    // The user's file: bytes that are not UTF-8 are written back as they were.
    QString text = NativePath::decode(before);
    for (const QString &type : types) text = withAssociation(text, type, kDesktopId, on);
    const QByteArray after = NativePath::encode(text);
    if (after != before) writeOwnFile(mimeappsPath(), after);
}

void UserFileTypes::bindExtension(const QString &extension) {
    requireUtf8Path(m_program);
    QStringList types = m_known(extension);
    // After an earlier binding the desktop may report the made type as known. Dropping it here
    // lets a second binding take the same path as the first and write the package again, rather
    // than treat that type as one the desktop supplied.
    types.removeAll(ownMimeType(extension));
    if (types.isEmpty()) {
        writeOwnFile(packagePath(extension), mimePackage(ownMimeType(extension), extension));
        runTool(QStringLiteral("update-mime-database"), m_places.dataHome + QStringLiteral("/mime"));
        types = {ownMimeType(extension)};
    }
    // The entry that can open the types is written before mimeapps.list names it as their default.
    Bindings bindings = readBindings();
    appendUnique(bindings.extensions, {extension});
    appendUnique(bindings.mimeTypes, types);
    writeBindings(bindings);
    associate(types, true);
}

void UserFileTypes::unbindExtension(const QString &extension) {
    Bindings bindings = readBindings();
    // Names are matched as their globs match them: without regard to case.
    qsizetype at = bindings.extensions.size() - 1;
    while (at >= 0 && bindings.extensions[at].compare(extension, Qt::CaseInsensitive) != 0) --at;
    // The path check comes after this return, so an extension that is not bound stays a no-op
    // whatever the program path is.
    if (at < 0) return;
    requireUtf8Path(m_program);
    // Must run before the package is deleted further down, since typesOf looks for that file to
    // include the made type.
    const QStringList types = typesOf(extension);
    bindings.extensions.removeAt(at);
    // A type that another bound extension stands for stays the program's.
    QStringList stillNeeded;
    // The extension itself is already out of the list, so only the others count. If .htm and .html
    // both stand for text/html, unbinding .htm releases nothing and the type stays until .html
    // goes too.
    for (const QString &other : std::as_const(bindings.extensions)) appendUnique(stillNeeded, typesOf(other));
    QStringList released;
    for (const QString &type : types)
        if (!stillNeeded.contains(type, Qt::CaseInsensitive)) released << type;
    for (const QString &type : std::as_const(released)) bindings.mimeTypes.removeAll(type);
    // The associations go first and the record last: if writing mimeapps.list throws, the
    // extension is still listed as bound and the unbinding can be repeated.
    associate(released, false);
    writeBindings(bindings);
    if (removeOwnFile(packagePath(extension)))
        runTool(QStringLiteral("update-mime-database"), m_places.dataHome + QStringLiteral("/mime"));
}

void UserFileTypes::setOpenAction(bool on, const QString &caption) {
    if (!on) {
        removeOwnFile(openActionPath());
        return;
    }
    requireUtf8Path(m_program);
    const QByteArray entry = openActionEntry(m_program, caption);
    // A missing file reads as empty and so differs from the entry, which leads to a write. The
    // permissions below are set even when the content matches, which restores an executable bit
    // that was lost.
    if (readOwnFile(openActionPath()) != entry) writeOwnFile(openActionPath(), entry);
    // File managers run only the service menus of the user that are executable.
    QFile::setPermissions(openActionPath(), QFile::permissions(openActionPath()) | QFileDevice::ExeOwner
                                                | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

// The desktop's caches are brought up to date when the tool is installed;
// without it the desktop reads the files themselves or later.
void UserFileTypes::runTool(const QString &tool, const QString &folder) const {
    const QString program = QStandardPaths::findExecutable(tool);
    // A missing tool or folder ends the call quietly, as after an unbinding when no applications
    // folder was ever made.
    if (program.isEmpty() || !QFileInfo(folder).isDir()) return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {folder});
    // The caller is blocked for up to 30 seconds. The wait also fails when the tool could not
    // start, and then the kill has nothing to act on. The second wait lets a killed tool end
    // before the QProcess object is destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace DesktopIntegration
