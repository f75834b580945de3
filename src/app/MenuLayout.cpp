// Menu and tool-bar contents.
#include "MenuLayout.h"

const std::vector<MenuSpec> &menuBarLayout() {
    static const std::vector<MenuSpec> menus = {
        {"mipFile", "&File",
         {"actNew", "actNewCB", "actOpen", "@miHistory", "@mipFavourites", "-", "actSave", "actSaveAs",
          "actSaveAll", ">miReopenWithEncoding", "-", ">mipExport", "actPageSetup", "actPrintPreview", "actPrint", "-",
          ">miSetBookmark", ">miGoToBookmark", "-", "actExit"}},
        {"mipEdit", "&Edit",
         {"actUndo", "actRedo", "actClearUndo", "actLockUndo", "actUnlockUndo", "-", "actCopy",
          "actCut", "actPaste", "-", "actSelAll", "actSelAndCopy", "actDel", "actDelAll"}},
        {"mipSearch", "&Search", {"actSearch", "actSearchNext", "actSearchReplace", "actGoto", "-", "actSearchEx"}},
        {"mipInsert", "&Insert", {}},
        {"mipFormat", "F&ormat",
         {">miWordWrapMode", "-", "actPageFont", "actGutterfont", ">miSelection"}},
        {"mipView", "&View",
         {"actCoolBar", "actMainToolBar", "actTagToolBar", "actStatusBar", "actStatusBar2", "actValid"}},
        {"mipTools", "&Tools", {}},
        {"mipCoding", "&Coding", {}},
        {"mipConvert", "Con&vert", {}},
        {"mipAddons", "&Addons", {}},
        {"mipWin", "&Win",
         {"actCloseCurWin", "actCloseAll", "-", "actCascade", "actTileH", "actTileV", "-", "@miWindowList"}},
        {"mipHelp", "&Help", {"actHelp", "actHomePage", "-", "actAbout"}},
    };
    return menus;
}

const std::vector<MenuSpec> &subMenuLayout() {
    static const std::vector<MenuSpec> menus = {
        {"miWordWrapMode", "Word Wrap Mode", {"actDos", "actUnix", "actMac"}},
        {"miReopenWithEncoding", "Reopen with Encoding",
         {"actReopenCp1251", "actReopenKoi8R", "actReopenDos866", "actReopenIso88595", "actReopenMacCyrillic",
          "actReopenUtf8", "actReopenUtf16Le", "actReopenUtf16Be"}},
        {"miSelection", "Selection", {"actSelNormal", "actSelLine", "actSelCol"}},
        {"miSetBookmark", "Set Bookmark",
         {"SetBookmark0", "SetBookmark1", "SetBookmark2", "SetBookmark3", "SetBookmark4",
          "SetBookmark5", "SetBookmark6", "SetBookmark7", "SetBookmark8", "SetBookmark9"}},
        {"miGoToBookmark", "Go To Bookmark",
         {"GoToBookmark0", "GoToBookmark1", "GoToBookmark2", "GoToBookmark3", "GoToBookmark4",
          "GoToBookmark5", "GoToBookmark6", "GoToBookmark7", "GoToBookmark8", "GoToBookmark9"}},
        {"mipExport", "Export", {}},
        {"popup", "",
         {"actNew", "actOpen", "actSave", "-", "actPrintPreview", "actPrint", "-", "actUndo", "actRedo",
          "-", "actCopy", "actCut", "actPaste", "-", "actSelAll", "actDelAll", "-", "actColor"}},
        {"tabmenu", "", {"actCloseCurWin"}},
    };
    return menus;
}

const QStringList &mainBarLayout() {
    static const QStringList items = {
        "actNew", "actOpen", "actSave", "actPrintPreview", "actPrint", "-", "actUndo", "actRedo",
        "actCopy", "actCut", "actPaste", "actSelAll", "actDelAll", "-", "actSearch",
        "actSearchNext", "actSearchReplace", "actGoto", "-", "actCase", "actHigh", "-",
        "actColor", "actSpec", "actCSS", "-", "actPageFont", "-", "actHelp",
        "actHomePage", "actAbout"};
    return items;
}
