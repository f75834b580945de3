// The PDF outline module: a shared object the program loads on first use,
// so that start-up does not pay for the PDF library and the libraries it
// needs.
#include <QByteArray>
#include <QFile>
#include <QString>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <stdexcept>
#include <vector>

namespace {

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
QByteArray outlined(const QString &layoutPath, const QString &fileName) {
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

// The PDF at `layoutPath` with the outline into `pdf`; false with the reason
// in `error` when it cannot be read or written. No exception leaves the module.
extern "C" Q_DECL_EXPORT bool velmoraAddPdfOutline(const QString &layoutPath, const QString &fileName, QByteArray &pdf,
                                                   QString &error) {
    try {
        pdf = outlined(layoutPath, fileName);
        return true;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("The PDF outline could not be written.");
    }
    return false;
}
