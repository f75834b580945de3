// The bar switches of the View menu and the arrangement commands of the Win menu.
#pragma once

class QMdiArea;
class Tmainfrm;

void registerViewCommands(Tmainfrm &main);

// Tiling of the document windows that are not minimised: each takes the
// full width, one above the other (horizontally), or the full height, side
// by side (vertically).
void tileDocuments(QMdiArea &area, bool horizontally);
