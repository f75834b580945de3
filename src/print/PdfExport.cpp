#include "PdfExport.h"

#include "StyledRuns.h"
#include "app/ProgramModule.h"
#include "core/Exporter.h"
#include "storage/core/FileWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Builds the rich text the pages are laid out from. A line longer than the
// text area is wide is broken into blocks of that many columns: the font is
// fixed-pitch, so the pages are those of wrapping, while the layout never
// meets a paragraph of a megabyte (which it would take minutes over).
class RichTextBuilder : public Exporter {
public:
    // The document is laid out once, when the builder ends, not at every run.
    RichTextBuilder(QTextDocument &doc, int columns) : m_cursor(&doc), m_columns(std::max(1, columns)) {
        m_cursor.beginEditBlock();
    }
    void end() { m_cursor.endEditBlock(); }

    void openLine() override {
        if (!m_first) m_cursor.insertBlock();
        m_first = false;
        m_column = 0;
    }
    void styledRun(const StyledRun &run) override {
        QTextCharFormat format;
        format.setForeground(QColor(run.foreground.red(), run.foreground.green(), run.foreground.blue()));
        format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(run.italic);
        format.setFontUnderline(run.underline);
        QString piece;
        for (const QChar c : run.text) {
            const int width = c == u'\t' ? ExportText::tabSpaces(m_column) : c.isLowSurrogate() ? 0 : 1;
            if (m_column > 0 && m_column + width > m_columns) {
                m_cursor.insertText(piece, format);
                piece.clear();
                m_cursor.insertBlock();
                m_column = 0;
            }
            piece += ExportText::isControl(c.unicode()) ? QChar(0xFFFD) : c;
            m_column += c == u'\t' ? ExportText::tabSpaces(m_column) : width;
        }
        m_cursor.insertText(piece, format);
    }
    void closeLine() override {}
    QByteArray result() const override { return {}; }

private:
    QTextCursor m_cursor;
    int m_columns;
    int m_column = 0;
    bool m_first = true;
};

// Lays the editor's text out on A4 pages with 1-inch margins and paints
// them into `path`.
void paintPages(QsciScintilla &editor, const QString &path) {
    QPdfWriter writer(path);
    writer.setCreator(QString());
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(1, 1, 1, 1), QPageLayout::Inch));
    const QRectF area = writer.pageLayout().paintRectPixels(writer.resolution());
    const QFont font(QStringLiteral("Courier New"), 10);
    const qreal advance = QFontMetricsF(font, &writer).horizontalAdvance(QLatin1Char(' '));

    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    doc.setDefaultFont(font);
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDocumentMargin(0);
    doc.setPageSize(area.size());
    QTextOption option = doc.defaultTextOption();
    option.setTabStopDistance(8 * advance);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
    RichTextBuilder builder(doc, int(area.width() / advance));
    StyledRuns::feed(editor, builder);
    builder.end();

    const int pages = doc.pageCount();
    const qreal height = area.height();
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) writer.newPage();
        painter.save();
        painter.translate(0, -page * height);
        doc.drawContents(&painter, QRectF(0, page * height, area.width(), height));
        painter.restore();
    }
    if (!painter.end()) throw std::runtime_error("Cannot write the PDF pages.");
}

// Gives the PDF the outline through the outline module (PdfOutlineModule.cpp),
// loaded on first use: the PDF library and the libraries it needs cost
// every start-up some milliseconds when linked into the program.
QByteArray addOutline(const QString &layoutPath, const QString &fileName) {
    using AddOutlineFn = bool (*)(const QString &, const QString &, QByteArray &, QString &);
    static const auto addOutlineFn = reinterpret_cast<AddOutlineFn>(QLibrary::resolve(
        ProgramModule::find(QStringLiteral("velmora-pdfoutline"), "velmoraAddPdfOutline"), "velmoraAddPdfOutline"));
    if (!addOutlineFn) throw std::runtime_error("The PDF outline module (velmora-pdfoutline.so) is missing.");
    QByteArray pdf;
    QString error;
    if (!addOutlineFn(layoutPath, fileName, pdf, error)) throw std::runtime_error(error.toStdString());
    return pdf;
}

} // namespace

namespace PdfExport {

QString outputName(const QString &chosen) {
    const QFileInfo info(chosen);
    const QString name = info.fileName();
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    const QString base = dot > 0 ? name.left(dot) : name;
    return chosen.left(chosen.size() - name.size()) + base + QStringLiteral(".pdf");
}

bool write(QsciScintilla &editor, const QString &pdfPath) {
    if (!StyledRuns::canExport(editor)) return false;

    // The pages are painted into a private folder; only the finished file,
    // outline and all, reaches the chosen name.
    QTemporaryDir work;
    if (!work.isValid()) throw std::runtime_error("Cannot create a temporary folder for the PDF.");
    const QString layoutPath = work.filePath(QStringLiteral("pages.pdf"));
    paintPages(editor, layoutPath);
    FileWriter::writeWhole(pdfPath, addOutline(layoutPath, QFileInfo(pdfPath).fileName()));
    return true;
}

} // namespace PdfExport
