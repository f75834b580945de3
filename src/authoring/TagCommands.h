// The tag tool bars: the six tag pages and their buttons, the commands that
// wrap the selection in a button's or menu item's tag pair, the fixed
// inserts and the four drop-down menus of the "Common" page.
#pragma once

#include "core/TagInsert.h"

class Editor;
class Tmainfrm;

// Puts `insertion` in place of the editor's selection as one undoable step;
// afterwards the caret stands after the inserted text and nothing is
// selected. A wrap of one selected range inserts its two parts around the
// selection and leaves the selected text (and its line markers) untouched,
// so a selection of any size takes the same short time. A read-only editor
// is left as it is.
void insertIntoEditor(Editor &editor, const TagInsert::Insertion &insertion);

// Registers actTag, actItemTag, the fixed inserts, the drop-down buttons and
// menus, one entry per tag pair button, and the contents of the six tag
// bars; gives the tag pages their wrapping tab strip.
void registerTagCommands(Tmainfrm &main);

// Start-up: the buttons of the "Forms" page are 25 pixels wide.
void setUpTagPages(Tmainfrm &main);
