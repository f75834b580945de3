// The conversion commands: each one is a frame, a conversion and at most one
// check, registered in menu order, plus the menus that list them.
#include "ConvertCommands.h"

#include "TransformFrame.h"
#include "app/CommandRules.h"
#include "app/Tmainfrm.h"
#include "core/CodeChanger.h"
#include "core/Cp1251.h"
#include "core/HtmlText.h"
#include "core/LineTools.h"
#include "core/Numbers.h"
#include "core/TransferCoders.h"
#include "core/Translit.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <vector>

namespace {

using TransformFrame::Conversion;
using TextFunction = QString (*)(QStringView);
using ByteFunction = QByteArray (*)(const QByteArray &);

// Turns tables of Command entries into actions of the main window. addSelectionCommand wraps an
// entry's conversion in a call to TransformFrame::TransformSelection; a conversion that returns no
// value leaves the text alone. The Rule decides whether the action gets a selection check. The
// register functions add actions first and then list them by name in menus, so a name must be
// spelled alike in both places. The stored lambdas refer to the main window, and one to the
// ConvertCommands object, so both must outlive the actions.
enum class Rule { Always, Selection };

// Entries are written as positional braces, so field order matters: one with a UTF-8 form but no
// shortcut has to pass {} in the shortcut's place. The name is the key by which the menu lists
// refer to the action.
struct Command {
    const char *name;
    const char *caption;
    Conversion conversion;
    QKeySequence shortcut = {};
    // The same conversion on the editor's UTF-8 form, where one is quicker.
    TransformFrame::Utf8Conversion utf8 = {};
};

const QString kCaseMenu = QStringLiteral("caseMenu");

// A selection command. Rule::Always with `plainItem` marks the entries of the
// "Case" and number menus, which are menu items rather than commands of
// their own menu's category.
QAction *addSelectionCommand(Tmainfrm &main, const Command &c, const QString &category, Rule rule,
                             bool plainItem = false) {
    // The entry belongs to a local table that is gone once registration returns, so the lambda
    // copies both conversions out of it and keeps a reference to the window alone. Designated
    // initializers must follow the order in which CommandSpec declares its fields.
    CommandSpec spec{.name = QString::fromLatin1(c.name),
                     .caption = QObject::tr(c.caption),
                     .category = category,
                     .shortcut = c.shortcut,
                     .execute = [&main, conversion = c.conversion, utf8 = c.utf8] {
                         // An entry without a UTF-8 form leaves this function empty, so the
                         // shorter overload is chosen. Where both forms are given they have to
                         // produce the same text.
                         if (utf8)
                             TransformFrame::TransformSelection(main, conversion, utf8);
                         else
                             TransformFrame::TransformSelection(main, conversion);
                     }};
    // With Rule::Always the update check stays unset, so the action itself puts no condition on a
    // selection.
    if (rule == Rule::Selection) spec.update = CommandRules::withSelection(main);
    QAction *action = main.actions().add(spec);
    if (plainItem) action->setProperty("plainMenuItem", true);
    return action;
}

// Base conversions and "Num -> USA" convert only a selection made of digits
// of the source base; anything else is left alone without a word.
Conversion checkedNumber(Numbers::Base base, TextFunction convert) {
    // The captures are by value because the closure is stored in an action and runs long after
    // this call. The return type is spelled out since the two returns differ in type. With
    // Base::Decimal a selection such as "12a" yields no value, so convert sees digits of its base
    // alone.
    return [base, convert](const QString &text) -> std::optional<QString> {
        if (!Numbers::hasOnlyDigits(text, base)) return std::nullopt;
        return convert(text);
    };
}

// Asks the module for its generator at each run, so successive runs share one instead of building
// their own. The module is captured by reference and must exist as long as the action.
Conversion randomCase(ConvertCommands &module) {
    return [&module](const QString &text) { return CaseTools::randomCase(text, module.randomCase()); };
}

// ---- the "Case" drop-down menu --------------------------------------------

void registerCaseMenu(Tmainfrm &main, ConvertCommands &module) {
    const QString category = QStringLiteral("Case");
    const std::vector<Command> entries = {
        {"Uppercase1", "Upper Case", CaseTools::upperCase, {}, CaseTools::upperCaseUtf8},
        {"LowerCase1", "Lower Case", CaseTools::lowerCase, {}, CaseTools::lowerCaseUtf8},
        {"RandomCase1", "Random Case", randomCase(module)},
        {"InvertCase1", "Invert Case", CaseTools::invertCase, {}, CaseTools::invertCaseUtf8},
        {"FromFirstUp1", "From First Up", CaseTools::fromFirstUp, {}, CaseTools::fromFirstUpUtf8},
        {"EveryFrazeFirstUp1", "Every Fraze First Up", CaseTools::everyFrazeFirstUp},
        {"EveryWordFirstUp1", "Every Word First Up", CaseTools::everyWordFirstUp},
        {"Convert1", "Convert", Translit::convertLayout},
        {"RussianLatin1", "Russian -> Latin", Translit::russianToLatin},
        {"LatinRussian1", "Latin -> Russian", Translit::latinToRussian},
    };
    for (const Command &c : entries) addSelectionCommand(main, c, category, Rule::Always, true);

    // This list sets the order on screen independently of the table above, with a dash between
    // groups. A new entry has to go into both, or it is registered without appearing in this menu.
    main.defineMenu({kCaseMenu,
                     QObject::tr("Case"),
                     {"Uppercase1", "LowerCase1", "RandomCase1", "InvertCase1", "-", "FromFirstUp1",
                      "EveryFrazeFirstUp1", "EveryWordFirstUp1", "-", "Convert1", "RussianLatin1", "LatinRussian1"}});
    // Both the face and the arrow of the tool button open the menu.
    main.actions().add({.name = QStringLiteral("actCase"),
                        .caption = QObject::tr("Case"),
                        .hint = QObject::tr("Case"),
                        .category = category,
                        .update = CommandRules::documentOpen(main),
                        .icon = QStringLiteral(":/icons/actCase.svg"),
                        .dropDown = {kCaseMenu, QStringLiteral("btnCase")}});
}

// ---- "Format" ---------------------------------------------------------------

void optimizeDocument(Tmainfrm &main) {
    // The command is registered without an update check, so the test for an open document is made
    // here. A missing folder or list file ends it silently, while a list that exists but cannot be
    // opened raises an exception with the file name and the reason.
    if (!QFileInfo(main.programFile(QStringLiteral("combos"))).isDir() || !main.activeDocument()) return;
    QFile list(main.programFile(QStringLiteral("combos/optim.lst")));
    if (!list.exists()) return;
    if (!list.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(list.fileName(), list.errorString()).toStdString());
    // The list is read as Windows-1251, whatever the encoding of the document. The lambda below
    // holds the entries by reference, so it may run only while this function is on the stack.
    const QStringList entries = LineTools::parseOptimizeList(Cp1251::decode(list.readAll()));
    // All entries in one pass: the same text as one replacement per entry,
    // without copying a large document in and out for each.
    TransformFrame::TransformWholeText(main,
                                       [&entries](const QString &text) { return LineTools::optimize(text, entries); });
}

void changeString(Tmainfrm &main) {
    if (!main.activeDocument()) return;
    const std::optional<QString> answer =
        main.dialogs().inputText(&main, QObject::tr("String changing"), QObject::tr("Type string:"), QString());
    // No answer, or one that parseLineWrap rejects, ends the command without touching the text.
    // Past both tests wrap is known to hold a value, which the dereference in the lambda needs.
    if (!answer) return;
    const std::optional<LineTools::LineWrap> wrap = LineTools::parseLineWrap(*answer);
    if (!wrap) return;
    TransformFrame::TransformSelection(main,
                                       [&wrap](const QString &text) { return LineTools::changeString(text, *wrap); });
}

void registerFormatCommands(Tmainfrm &main) {
    const QString category = QStringLiteral("Format");
    ActionList &actions = main.actions();
    actions.add({.name = QStringLiteral("actOptimize"),
                 .caption = QObject::tr("Optimize"),
                 .category = category,
                 .execute = [&main] { optimizeDocument(main); }});
    actions.add({.name = QStringLiteral("actChangeStr"),
                 .caption = QObject::tr("Change String"),
                 .category = category,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S),
                 .execute = [&main] { changeString(main); },
                 .update = CommandRules::withSelection(main)});
    const std::vector<Command> commands = {
        {"actNumUSA", "Num -> USA", checkedNumber(Numbers::Base::Decimal, Numbers::numToUsa)},
        {"actDelSpace1", "Delete Non-single Spaces", LineTools::deleteNonSingleSpaces},
        {"actReplaceTire", "Replace --", LineTools::replaceTire},
        {"actCodToText", "Codes To Text", HtmlText::codesToText},
        {"actTextToCod", "Text To Codes", HtmlText::textToCodes},
        {"actTextToHTML", "Text To HTML", HtmlText::textToHtml},
        {"actHTMLToText", "HTML To Text", HtmlText::htmlToText},
        {"actDelSpace", "Delete Spaces", LineTools::deleteSpaces},
        {"actDelEnter", "Delete Enters", LineTools::deleteEnters},
        {"actHexToColor", "Hex To Color", HtmlText::hexToColor},
        {"actUpperTags", "Tags To Upper Case", HtmlText::tagsToUpperCase},
        {"actLowerTags", "Tags To Lower Case", HtmlText::tagsToLowerCase},
        {"actSortA", "Ascending", LineTools::sortAscending},
        {"actSortD", "Descending", LineTools::sortDescending},
    };
    for (const Command &c : commands) addSelectionCommand(main, c, category, Rule::Selection);

    // The submenu is defined as Sorting1 and the list below refers to it as >Sorting1; the leading
    // sign tells a menu from a command.
    main.defineMenu({"Sorting1", QObject::tr("Sorting"), {"actSortA", "actSortD"}});
    // The editor's own format entries follow the conversions.
    main.contribute(QStringLiteral("mipFormat"), QStringLiteral("conversions"),
                    {"actOptimize", "actChangeStr", "actNumUSA", "actDelSpace1", "actReplaceTire", "-", "actCodToText",
                     "actTextToCod", "actTextToHTML", "actHTMLToText", "actDelSpace", "actDelEnter", "actHexToColor",
                     "actUpperTags", "actLowerTags", ">Sorting1"});
}

// ---- "Coding" ---------------------------------------------------------------

Conversion codePage(Tmainfrm &main, TCodeTable source, TCodeTable dest) {
    // A fresh changer is built for each run, so no setting of one command carries over to another.
    // SingleByteText holds the selection as bytes, Change rewrites them in place, and toText reads
    // the changed bytes back, which fixes the order of the steps.
    return [&main, source, dest](const QString &text) {
        TCodeChanger changer(&main);
        changer.setSourceCode(source);
        changer.setDestCode(dest);
        TransformFrame::SingleByteText singleByte(text);
        changer.Change(singleByte.bytes());
        return singleByte.toText();
    };
}

// The coders work on bytes, so a character without a Windows-1251 byte
// cannot pass. An encoder says so to the user before the error is logged;
// for a decoder such a character is just malformed input.
void tellNotEncodable(Tmainfrm &main) {
    // Shows the message and does nothing else. That the text stays as it was rests on the callers,
    // where the conversion then ends in an exception instead of a result.
    main.showMessage(QObject::tr("The selection holds characters that Windows-1251 does not have, "
                                 "so it cannot be encoded. The text is left as it was."),
                     Dialogs::Icon::Warning);
}

Conversion transferCoder(Tmainfrm &main, ByteFunction code, bool encoder) {
    return [&main, code, encoder](const QString &text) {
        // The warning does not end the conversion. Control goes on to selectionBytes, and the
        // error raised there is what stops it, so the user sees the message first.
        if (encoder && !Cp1251::canEncode(text)) tellNotEncodable(main);
        return Cp1251::decode(code(TransferCoders::selectionBytes(text)));
    };
}

// The same on the editor's UTF-8 form: bytes in and out in one pass each.
TransformFrame::Utf8Conversion transferCoderUtf8(Tmainfrm &main, ByteFunction code, bool encoder) {
    return [&main, code, encoder](QByteArrayView utf8) {
        QByteArray bytes;
        try {
            bytes = TransferCoders::selectionBytesOfUtf8(utf8);
        } catch (const TransferCoders::CoderError &) {
            // A decoder passes the error on without a message. The bare throw keeps the same
            // exception, so the caller still learns that nothing was converted.
            if (encoder) tellNotEncodable(main);
            throw;
        }
        // Stands outside the try block, so an error raised by the coder itself is not announced as
        // a character that cannot be encoded.
        return Cp1251::decodeToUtf8Lf(code(bytes));
    };
}

// "Determine Automatically": a text judged Windows-1251 is not touched at
// all, so its undo history stays.
std::optional<QString> repairCodeTable(const QString &text) {
    TransformFrame::SingleByteText singleByte(text);
    if (DetectCodeTable(singleByte.bytes()) == 0) return std::nullopt;
    // The bytes are moved out so that the holder keeps no second reference to them, and the result
    // goes back into the same holder because toText reads from there.
    singleByte.bytes() = RepairCodeTable(std::move(singleByte.bytes()));
    return singleByte.toText();
}

void registerCodingCommands(Tmainfrm &main) {
    using namespace TransferCoders;
    const QString category = QStringLiteral("Coding");
    // Code page rows come in pairs with source and destination swapped. Transfer rows name the
    // same coder twice, once for each form of the text, and the encoder flag has to agree too:
    // true warns the user about characters without a byte. A mismatch would make the result depend
    // on which form the frame picks.
    const std::vector<Command> commands = {
        {"actWinDos", "Windows-1251 -> Dos-866", codePage(main, ctWin1251, ctOem)},
        {"actWinKoi8R", "Windows-1251 -> Koi8-R", codePage(main, ctWin1251, ctKoi8R)},
        {"actWinISO", "Windows-1251 -> ISO", codePage(main, ctWin1251, ctIso)},
        {"actWinMac", "Windows-1251 -> Mac", codePage(main, ctWin1251, ctMac)},
        {"actDosWin", "Dos-866 -> Windows-1251", codePage(main, ctOem, ctWin1251)},
        {"actKoi8RWin", "Koi8-R -> Windows-1251", codePage(main, ctKoi8R, ctWin1251)},
        {"actISOWin", "ISO -> Windows-1251", codePage(main, ctIso, ctWin1251)},
        {"actMacWin", "Mac -> Windows-1251", codePage(main, ctMac, ctWin1251)},
        {"actMIMEEnc",
         "MIME Encode",
         transferCoder(main, base64Encode, true),
         {},
         transferCoderUtf8(main, base64Encode, true)},
        {"actMIMEDec",
         "MIME Decode",
         transferCoder(main, base64Decode, false),
         {},
         transferCoderUtf8(main, base64Decode, false)},
        {"actUUEEnc", "UUE Encode", transferCoder(main, uuEncode, true), {}, transferCoderUtf8(main, uuEncode, true)},
        {"actUUEDec", "UUE Decode", transferCoder(main, uuDecode, false), {}, transferCoderUtf8(main, uuDecode, false)},
        {"actXXEEnc", "XXE Encode", transferCoder(main, xxEncode, true), {}, transferCoderUtf8(main, xxEncode, true)},
        {"actXXEDec", "XXE Decode", transferCoder(main, xxDecode, false), {}, transferCoderUtf8(main, xxDecode, false)},
        {"actQPEnc",
         "Quoted Printable Encode",
         transferCoder(main, quotedPrintableEncode, true),
         {},
         transferCoderUtf8(main, quotedPrintableEncode, true)},
        {"actQPDec",
         "Quoted Printable Decode",
         transferCoder(main, quotedPrintableDecode, false),
         {},
         transferCoderUtf8(main, quotedPrintableDecode, false)},
        {"actTranslit", "Translit", Translit::translit, QKeySequence(Qt::CTRL | Qt::Key_F5)},
        {"actDetranslit", "Detranslit", Translit::detranslit, QKeySequence(Qt::CTRL | Qt::Key_F4)},
    };
    for (const Command &c : commands) addSelectionCommand(main, c, category, Rule::Selection);
    main.actions().add({.name = QStringLiteral("actAutoCod"),
                        .caption = QObject::tr("Determine Automatically"),
                        .category = category,
                        .execute = [&main] { TransformFrame::TransformWholeText(main, repairCodeTable); },
                        .update = CommandRules::withSelection(main)});

    main.contribute(QStringLiteral("mipCoding"), QStringLiteral("coding"),
                    {"actWinDos",   "actWinKoi8R", "actWinISO",     "actWinMac", "-",          "actDosWin",
                     "actKoi8RWin", "actISOWin",   "actMacWin",     "-",         "actMIMEEnc", "actMIMEDec",
                     "actUUEEnc",   "actUUEDec",   "actXXEEnc",     "actXXEDec", "actQPEnc",   "actQPDec",
                     "-",           "actTranslit", "actDetranslit", "-",         "actAutoCod"});
}

// ---- "Convert" --------------------------------------------------------------

void registerConvertMenu(Tmainfrm &main) {
    using Numbers::Base;
    const QString category = QStringLiteral("Convert");
    // The base given to checkedNumber is the one the selection is written in and must match the
    // source of the function beside it. Captions repeat, so the names tell commands apart: Hex2
    // starts from decimal, Hex3 from binary.
    const std::vector<Command> entries = {
        {"Bin2", "Bin", checkedNumber(Base::Decimal, Numbers::decimalToBinary)},
        {"Hex2", "Hex", checkedNumber(Base::Decimal, Numbers::decimalToHexadecimal)},
        {"Oct2", "Oct", checkedNumber(Base::Decimal, Numbers::decimalToOctal)},
        {"Dec2", "Dec", checkedNumber(Base::Binary, Numbers::binaryToDecimal)},
        {"Hex3", "Hex", checkedNumber(Base::Binary, Numbers::binaryToHexadecimal)},
        {"Dec3", "Dec", checkedNumber(Base::Hexadecimal, Numbers::hexadecimalToDecimal)},
        {"Bin3", "Bin", checkedNumber(Base::Hexadecimal, Numbers::hexadecimalToBinary)},
        {"Dec4", "Dec", checkedNumber(Base::Octal, Numbers::octalToDecimal)},
    };
    for (const Command &c : entries) addSelectionCommand(main, c, category, Rule::Always, true);
    // actRusLat and actLatRus run the same functions as RussianLatin1 and LatinRussian1 of the
    // Case menu, but as commands with a selection check, which those items do without.
    const std::vector<Command> commands = {
        {"actArabicToR", "Arabic -> Roman", Numbers::arabicToRoman},
        {"actRomanToA", "Roman -> Arabic", Numbers::romanToArabic},
        {"actRusLat", "Russian -> Latin", Translit::russianToLatin},
        {"actLatRus", "Latin -> Russian", Translit::latinToRussian},
    };
    for (const Command &c : commands) addSelectionCommand(main, c, category, Rule::Selection);

    // The menus are named by the base converted from and their items by the base converted to.
    main.defineMenu({"Dec1", QObject::tr("Dec"), {"Bin2", "Hex2", "Oct2"}});
    main.defineMenu({"Bin1", QObject::tr("Bin"), {"Dec2", "Hex3"}});
    main.defineMenu({"Hex1", QObject::tr("Hex"), {"Dec3", "Bin3"}});
    main.defineMenu({"Oct1", QObject::tr("Oct"), {"Dec4"}});
    main.contribute(
        QStringLiteral("mipConvert"), QStringLiteral("convert"),
        {">Dec1", ">Bin1", ">Hex1", ">Oct1", "-", "actArabicToR", "actRomanToA", "-", "actRusLat", "actLatRus"});
}

} // namespace

ConvertCommands::ConvertCommands(Tmainfrm &main) : QObject(&main) { setObjectName(QStringLiteral("convertCommands")); }

void registerConvertCommands(Tmainfrm &main) {
    // No delete is needed: the constructor makes the window its parent, and Qt destroys children
    // with their parent. The object has to exist before registerCaseMenu, which ties the Random
    // Case entry to it.
    auto *module = new ConvertCommands(main);
    registerCaseMenu(main, *module);
    registerFormatCommands(main);
    registerCodingCommands(main);
    registerConvertMenu(main);
}
