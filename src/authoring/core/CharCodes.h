// The texts of the character table and of the colour command: what a
// character button shows and inserts, the dialog's caption, and a colour as
// web text.
#pragma once

#include <QString>

namespace CharCodes {

constexpr int kCodeCount = 256;

// The character of code `code` (0 to 255) as Windows-1251 maps it.
QChar character(int code);

// The face of button `code`: its character, with "&" doubled so that the
// ampersand itself shows instead of marking an accelerator. Control
// characters (C0, DEL and the C1 block of the table) have no glyph and show
// an empty face.
QString buttonCaption(int code);

// "Char code: 65": the dialog's caption while the mouse is over a button.
QString codeCaption(int code);

// What a click on button `code` inserts: "&#65;" when `htmlSymbols` is on,
// otherwise the character itself. Code 0 ends the text before it begins,
// so it inserts nothing (without `htmlSymbols`).
QString insertText(int code, bool htmlSymbols);

// "#" and red, green and blue as two upper-case hexadecimal digits each
// (components 0 to 255): pure red is "#FF0000".
QString colorCode(int red, int green, int blue);

} // namespace CharCodes
