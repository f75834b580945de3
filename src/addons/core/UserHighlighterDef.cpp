// The XML half of a user highlighter.
#include "UserHighlighterDef.h"

#include "app/core/SettingsStore.h"
#include "convert/core/Cp1251.h"
#include "convert/core/Utf8Check.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <stdexcept>

namespace {

// The text of the current element and of everything inside it. Read without
// recursion (the parser's own text reading recurses once per nested element,
// and a deeply nested document would overflow the stack).
QString elementText(QXmlStreamReader &xml) {
    QString text;
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: ++depth; break;
        case QXmlStreamReader::EndElement: --depth; break;
        case QXmlStreamReader::Characters: text += xml.text(); break;
        default: break;
        }
    }
    return text;
}

// The first child of each wanted name; the others are skipped.
void readChildren(QXmlStreamReader &xml, UserHighlighterDef *def) {
    bool seen[5] = {};
    const std::pair<const char *, QString *> fields[5] = {{"deffilter", &def->deffilter},
                                                          {"detectprep", &def->detectprep},
                                                          {"stringdelim", &def->stringdelim},
                                                          {"comments", &def->comments},
                                                          {"keywords", &def->keywords}};
    while (xml.readNextStartElement()) {
        int field = -1;
        for (int i = 0; i < 5; ++i)
            if (!seen[i] && xml.name() == QLatin1String(fields[i].first)) field = i;
        if (field < 0) {
            xml.skipCurrentElement();
            continue;
        }
        seen[field] = true;
        *fields[field].second = elementText(xml);
    }
}

bool declaresEncoding(const QByteArray &bytes) {
    static const QRegularExpression declaration(QStringLiteral(R"(^\s*<\?xml[^>]*\bencoding\s*=)"));
    return declaration.match(QString::fromLatin1(bytes.left(256))).hasMatch();
}

std::runtime_error conversionError(const QString &text, const QString &element, const char *what) {
    return std::runtime_error(QStringLiteral("'%1' is not a valid %2 value (element \"%3\")")
                                  .arg(text, QLatin1String(what), element)
                                  .toStdString());
}

} // namespace

UserHighlighterDef parseUserHighlighterDef(const QByteArray &bytes, const QString &fileName) {
    QXmlStreamReader xml;
    // UTF-8 and documents that name their encoding go to the parser as bytes;
    // other text is in the desktop's single-byte code page.
    if (Utf8Check::isUtf8File(bytes) || declaresEncoding(bytes))
        xml.addData(bytes);
    else
        xml.addData(Cp1251::decode(bytes));
    UserHighlighterDef def;
    if (xml.readNextStartElement()) readChildren(xml, &def);
    // Read to the end: what follows the root must be well-formed as well.
    while (!xml.atEnd()) xml.readNext();
    if (xml.hasError())
        throw std::runtime_error(QStringLiteral("XML parse error in \"%1\" at line %2, column %3: %4")
                                     .arg(fileName)
                                     .arg(xml.lineNumber())
                                     .arg(xml.columnNumber())
                                     .arg(xml.errorString())
                                     .toStdString());
    return def;
}

bool definitionBool(const QString &text, const QString &element) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    qint64 n = 0;
    if (parseSettingsInteger(t, &n)) return n != 0;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok) return d != 0;
    throw conversionError(text, element, "Boolean");
}

int definitionByte(const QString &text, const QString &element) {
    qint64 n = 0;
    if (!parseSettingsInteger(text, &n)) throw conversionError(text, element, "integer");
    if (n < 0 || n > 255)
        throw std::runtime_error(
            QStringLiteral("Value %1 of element \"%2\" is out of range (0 to 255)").arg(n).arg(element).toStdString());
    return int(n);
}

QStringList splitKeywords(const QString &text) {
    const auto isBlank = [](QChar c) { return c.unicode() <= ' '; };
    QStringList keywords;
    qsizetype i = 0, end = text.size();
    while (end > 0 && isBlank(text.at(end - 1))) --end;
    const auto skipBlanks = [&] {
        while (i < end && isBlank(text.at(i))) ++i;
    };
    skipBlanks();
    while (i < end) {
        if (text.at(i) == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0 || close >= end) {
                ++i; // a quote without a partner is dropped
            } else {
                if (close > i + 1) keywords << text.mid(i + 1, close - i - 1);
                i = close + 1;
            }
        } else {
            qsizetype space = text.indexOf(QLatin1Char(' '), i);
            if (space < 0 || space > end) space = end;
            keywords << text.mid(i, space - i);
            i = space;
        }
        skipBlanks();
    }
    return keywords;
}
