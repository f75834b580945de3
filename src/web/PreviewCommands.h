// Browser preview and the validator pane: "View In ..." through the preview
// server, the "Validator" switch and "Initialize XHTML Validator".
#pragma once

class Tmainfrm;

void registerPreviewCommands(Tmainfrm &main);
