// The bar switches of the View menu and the arrangement commands of the Win menu.
#pragma once

class Tmainfrm;

void registerViewCommands(Tmainfrm &main);
