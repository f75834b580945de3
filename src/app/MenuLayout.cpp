// Menu and tool-bar contents.
#include "MenuLayout.h"

// Holds the fixed contents of the menus and tool bars as tables and merges into them the entries
// that subsystems give. Each table is a local static, built on the first call and returned by
// reference, so callers share one copy. The first character of an item tells its kind; merged
// replaces the "#group" items and passes the others through as they stand. A group counts only
// together with its target: "#wizards" stands in both Insert and Tools, and entries given for one
// do not show in the other. An entry must be added before the merged call that is to show it.
const std::vector<MenuSpec> &menuBarLayout() {
    static const std::vector<MenuSpec> menus = {
        {"mipFile",
         "&File",
         {"actNew",
          "actNewCB",
          "actOpen",
          "@miHistory",
          "@mipFavourites",
          "#favourites",
          "-",
          "actSave",
          "actSaveAs",
          "actSaveAll",
          ">miReopenWithEncoding",
          "-",
          ">mipExport",
          "actPageSetUp",
          "actPrintPreview",
          "actPrint",
          "-",
          ">miSetBookmark",
          ">miGoToBookmark",
          "-",
          "#options",
          "-",
          "actExit"}},
        {"mipEdit",
         "&Edit",
         {"actUndo", "actRedo", "actClearUndo", "actLockUndo", "actUnlockUndo", "-", "actCopy", "actCut", "actPaste",
          "-", "actSelAll", "actSelAndCopy", "actDel", "actDelAll"}},
        {"mipSearch", "&Search", {"#search"}},
        {"mipInsert", "&Insert", {"#tags", "-", "#wizards", "-", "#macros"}},
        {"mipFormat",
         "F&ormat",
         {"#conversions", "-", ">miWordWrapMode", "-", "actPageFont", "actGutterfont", ">miSelection"}},
        {"mipView",
         "&View",
         {"actCoolBar", "actMainToolBar", "actTagToolBar", "actStatusBar", "actStatusBar2", "actValid", "-",
          "#browsers", "-", "actWordWrap"}},
        {"mipTools",
         "&Tools",
         {"#wizards", "-", "#macros", "-", "#highlighters", "-", "#hotkeys", "-", "#programs", "-", "#checks"}},
        {"mipCoding", "&Coding", {"#coding"}},
        {"mipConvert", "Con&vert", {"#convert"}},
        // Each add-on submenu is made by its own subsystem and stands here
        // by name; a submenu that no subsystem makes leaves no gap.
        {"mipAddons",
         "&Addons",
         {"actUpdateAll", "-", "@mipLang", "@mipHigh", "@mipAC", "@mipTemp", "@mipExt", "@mipPlug", "@mipSnip",
          "@mipStyle", "#addons"}},
        {"mipWin",
         "&Win",
         {"actCloseCurWin", "actCloseAll", "-", "actCascade", "actTileH", "actTileV", "-", "@miWindowList"}},
        {"mipHelp", "&Help", {"actHelp", "actHomePage", "-", "actAbout"}},
    };
    return menus;
}

// The ">name" items of the menu bar refer to these specs by their first field, so a rename has to
// be made in both places. The name "popup" is also spelled out in MainShell::installDrawer.
const std::vector<MenuSpec> &subMenuLayout() {
    static const std::vector<MenuSpec> menus = {
        {"miWordWrapMode", "Word Wrap Mode", {"actDos", "actUnix", "actMac"}},
        {"miReopenWithEncoding",
         "Reopen with Encoding",
         {"actReopenCp1251", "actReopenKoi8R", "actReopenDos866", "actReopenIso88595", "actReopenMacCyrillic",
          "actReopenUtf8", "actReopenUtf16Le", "actReopenUtf16Be"}},
        {"miSelection", "Selection", {"actSelNormal", "actSelLine", "actSelCol"}},
        {"miSetBookmark",
         "Set Bookmark",
         {"SetBookmark0", "SetBookmark1", "SetBookmark2", "SetBookmark3", "SetBookmark4", "SetBookmark5",
          "SetBookmark6", "SetBookmark7", "SetBookmark8", "SetBookmark9"}},
        {"miGoToBookmark",
         "Go To Bookmark",
         {"GoToBookmark0", "GoToBookmark1", "GoToBookmark2", "GoToBookmark3", "GoToBookmark4", "GoToBookmark5",
          "GoToBookmark6", "GoToBookmark7", "GoToBookmark8", "GoToBookmark9"}},
        {"mipExport", "Export", {"actExportAsHTML", "actExportAsRTF", "actExportAsPDF", "actExportAsTeX"}},
        {"popup",
         "",
         {"actNew", "actOpen", "actSave", "-", "actPrintPreview", "actPrint", "-", "actUndo", "actRedo", "-", "actCopy",
          "actCut", "actPaste", "-", "actSelAll", "actDelAll", "-", "actColor"}},
        {"tabmenu", "", {"actCloseCurWin"}},
    };
    return menus;
}

// Six bars carry the same "#tags" item, yet each is a place of its own, since entries are matched
// by bar name too: those added for "TableBar" appear in that bar alone.
const std::vector<MenuSpec> &toolBarLayout() {
    static const std::vector<MenuSpec> bars = {
        {"MainBar",
         "",
         {"actNew",    "actOpen",       "actSave",          "actPrintPreview", "actPrint",  "-",           "actUndo",
          "actRedo",   "actCopy",       "actCut",           "actPaste",        "actSelAll", "actDelAll",   "-",
          "actSearch", "actSearchNext", "actSearchReplace", "actGoto",         "-",         "actCase",     "actHigh",
          "-",         "actColor",      "actSpec",          "actCSS",          "-",         "actPageFont", "-",
          "actHelp",   "actHomePage",   "actAbout"}},
        {"CommonBar", "Common", {"#tags"}},
        {"TableBar", "Tables", {"#tags"}},
        {"FrameBar", "Frames", {"#tags"}},
        {"ListBar", "Lists", {"#tags"}},
        {"FormBar", "Forms", {"#tags"}},
        {"XMLBar", "XML", {"#tags"}},
    };
    return bars;
}

// ---- contributions ----------------------------------------------------------

void MenuContributions::add(const QString &target, const QString &group, const QStringList &items) {
    // Nothing is checked or deduplicated: items given twice appear twice, and a target that
    // matches no layout stays in the list unseen.
    m_list.push_back({target, group, items});
}

QStringList MenuContributions::merged(const MenuSpec &layout) const {
    // Group names without their "#", in layout order, as the first one is the fallback. The File
    // menu gives "favourites", "options".
    QStringList groups;
    for (const QString &item : layout.items)
        if (item.startsWith(QLatin1Char('#'))) groups << item.mid(1);
    // Entries for no group or an unknown one go to the first group, or to
    // the end: a misspelt group loses no entries.
    const auto placeOf = [&groups](const QString &group) {
        // In the File menu "options" stays as it is, while "" or "option" becomes "favourites".
        // The Edit menu has no groups, so there each becomes the empty string.
        if (groups.contains(group)) return group;
        return groups.isEmpty() ? QString() : groups.first();
    };
    const auto entriesOf = [&](const QString &group) {
        QStringList out;
        // Compares the place an entry ended up in, not the group it asked for, so a redirected
        // entry comes out among the first group's own, in the order of the add calls.
        for (const Contribution &c : m_list)
            if (c.target == layout.name && placeOf(c.group) == group) out << c.items;
        return out;
    };
    QStringList out;
    // A group without entries adds nothing, but the separators around it remain in the result.
    for (const QString &item : layout.items)
        out << (item.startsWith(QLatin1Char('#')) ? entriesOf(item.mid(1)) : QStringList{item});
    // With no group item the loop above places no entries, so they follow the last item: after
    // "actDelAll" in the Edit menu.
    if (groups.isEmpty()) out << entriesOf(QString());
    return out;
}
