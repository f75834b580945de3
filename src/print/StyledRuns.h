// Reads an editor's text as styled runs in the looks of its highlighter and
// hands them to an exporter line by line.
#pragma once

class Exporter;
class QsciScintilla;

namespace StyledRuns {

// Whether the editor has something to export: a highlighter and some text.
bool canExport(const QsciScintilla &editor);

// Feeds every line of the editor's text to the exporter, each as its runs of
// equal look; token backgrounds are left out. Does nothing and returns
// false unless canExport.
bool feed(QsciScintilla &editor, Exporter &exporter);

} // namespace StyledRuns
