#include "PdfExport.h"

#include "StyledRuns.h"
#include "core/Exporter.h"
#include "storage/core/FileWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <stdexcept>
#include <vector>

namespace {

// Builds the rich text the pages are laid out from.
class RichTextBuilder : public Exporter {
public:
    explicit RichTextBuilder(QTextDocument &doc) : m_cursor(&doc) {}

    void openLine() override {
        if (!m_first) m_cursor.insertBlock();
        m_first = false;
    }
    void styledRun(const StyledRun &run) override {
        QTextCharFormat format;
        format.setForeground(QColor(run.foreground.red(), run.foreground.green(), run.foreground.blue()));
        format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(run.italic);
        format.setFontUnderline(run.underline);
        QString text = run.text;
        for (QChar &c : text)
            if (ExportText::isControl(c.unicode())) c = QChar(0xFFFD);
        m_cursor.insertText(text, format);
    }
    void closeLine() override {}
    QByteArray result() const override { return {}; }

private:
    QTextCursor m_cursor;
    bool m_first = true;
};

// Lays the document out on A4 pages and paints them into `path`; returns
// the number of pages.
int paintPages(QTextDocument &doc, const QString &path) {
    QPdfWriter writer(path);
    writer.setCreator(QString());
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(1, 1, 1, 1), QPageLayout::Inch));
    doc.documentLayout()->setPaintDevice(&writer);
    const QRectF area = writer.pageLayout().paintRectPixels(writer.resolution());
    doc.setDocumentMargin(0);
    doc.setPageSize(area.size());
    QTextOption option = doc.defaultTextOption();
    option.setTabStopDistance(8 * QFontMetricsF(doc.defaultFont(), &writer).horizontalAdvance(QLatin1Char(' ')));
    doc.setDefaultTextOption(option);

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
    return pages;
}

QPDFObjectHandle outlineItem(QPDF &pdf, const std::string &title, QPDFObjectHandle parent,
                             const QPDFObjectHandle &page) {
    QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
    item.replaceKey("/Parent", parent);
    item.replaceKey("/Dest",
                    QPDFObjectHandle::newArray({page, QPDFObjectHandle::newName("/XYZ"), QPDFObjectHandle::newNull(),
                                                QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull()}));
    return item;
}

// Gives the PDF the outline: a top entry "Pages of NAME", and under it
// "Page 1", "Page 2", ... each opening its page. Returns the whole file.
QByteArray addOutline(const QString &layoutPath, const QString &fileName) {
    QPDF pdf;
    pdf.processFile(QFile::encodeName(layoutPath).constData());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    if (pages.empty()) throw std::runtime_error("The PDF has no pages.");

    QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    QPDFObjectHandle top =
        outlineItem(pdf, ("Pages of " + fileName).toStdString(), outlines, pages.front().getObjectHandle());
    QPDFObjectHandle previous;
    for (size_t i = 0; i < pages.size(); ++i) {
        QPDFObjectHandle item = outlineItem(pdf, "Page " + std::to_string(i + 1), top, pages[i].getObjectHandle());
        if (i == 0) {
            top.replaceKey("/First", item);
        } else {
            item.replaceKey("/Prev", previous);
            previous.replaceKey("/Next", item);
        }
        previous = item;
    }
    top.replaceKey("/Last", previous);
    top.replaceKey("/Count", QPDFObjectHandle::newInteger(qint64(pages.size())));
    outlines.replaceKey("/First", top);
    outlines.replaceKey("/Last", top);
    outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(qint64(pages.size()) + 1));
    QPDFObjectHandle root = pdf.getRoot();
    root.replaceKey("/Outlines", outlines);
    root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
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
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Courier New"), 10));
    doc.setUndoRedoEnabled(false);
    RichTextBuilder builder(doc);
    StyledRuns::feed(editor, builder);

    // The pages are painted into a private folder; only the finished file,
    // outline and all, reaches the chosen name.
    QTemporaryDir work;
    if (!work.isValid()) throw std::runtime_error("Cannot create a temporary folder for the PDF.");
    const QString layoutPath = work.filePath(QStringLiteral("pages.pdf"));
    paintPages(doc, layoutPath);
    FileWriter::writeWhole(pdfPath, addOutline(layoutPath, QFileInfo(pdfPath).fileName()));
    return true;
}

} // namespace PdfExport
