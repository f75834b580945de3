// The element generators of the tag bars: commands that put a piece of HTML
// in place of the selection, built from a chosen file, a typed parameter, a
// font, a fixed skeleton or a list file of "combos", and the five XML tag
// buttons whose drop-down menus are read from "xml/1.lxml" .. "xml/5.lxml".
#pragma once

class Tmainfrm;

// Registers the generator commands (actTagAnchor, actTagImg, ..., with their
// icons ":/icons/tags/<name>.svg"), the XML tag buttons actFirstXMLTags ..
// actFifthXMLTags (numeric tags 1001 .. 1005 as their data) and their
// menus pmXML1 .. pmXML5. The tag bars place them by name. An item of an XML
// tag menu runs actItemTag with its line as the caption.
void registerGeneratorCommands(Tmainfrm &main);
