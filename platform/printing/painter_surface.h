#pragma once

// Painting drawing commands with QPainter, and the printer surface built on it.

#include "drawingsurface.h"

#include <QString>

#include <memory>
#include <stdexcept>

class QPainter;
class QPrinter;

namespace print {

/// A printer that cannot be opened, or a job the print system refused.
class PrintError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Paints one command on a painter whose coordinates are twips (the caller sets the
/// transform). Barcode-font text becomes bars; the text's white background, when it
/// is not transparent, covers its width and line height.
void paintCommand(QPainter &painter, const DrawCommand &command);

/// The name of the built-in printer that writes each document as a PDF file.
inline constexpr QStringView pdfPrinterName = u"PDF File";

/// A printer: a system queue or the "PDF File" printer. A document starts on the
/// first drawing call and ends with EndDoc; a NewPage takes effect when the next page
/// gets something drawn on it, so a NewPage right before EndDoc leaves no blank page.
///
/// Every document is first written as a PDF: for "PDF File" into the PDF folder of the
/// settings (document name, a time stamp, unique); for a queue into a temporary file
/// handed to the print system at EndDoc, so that KillDoc can drop it unprinted.
class PrinterSurface : public DrawingSurface
{
public:
    explicit PrinterSurface(const QString &deviceName);
    ~PrinterSurface() override;

    /// Changes the device; an open document is ended first.
    void setDeviceName(const QString &deviceName);
    QString DeviceName() const override { return m_deviceName; }
    /// The name the next document gets in the print queue or the PDF file name.
    void setDocumentName(const QString &name) { m_documentName = name; }
    /// The PDF file the last finished "PDF File" document was written to.
    QString lastFile() const { return m_lastFile; }
    bool documentOpen() const { return m_painter != nullptr; }

    double ScaleWidth() const override;
    double ScaleHeight() const override;
    double TwipsPerPixelX() const override { return 2.4; }
    double TwipsPerPixelY() const override { return 2.4; }

    void NewPage() override;
    void EndDoc() override;
    void KillDoc() override;
    int Page() const override { return m_page; }
    void setOrientation(PageOrientation orientation) override;
    void setPaperSize(Paper size) override;

protected:
    void drawCommand(const DrawCommand &command) override;

private:
    bool isPdfPrinter() const;
    void startDocument();
    void closeDocument();
    void updatePageLayout();

    QString m_deviceName;
    QString m_documentName;
    QString m_lastFile;
    QString m_outputFile;
    QSizeF m_printable;            ///< twips
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    int m_page = 1;
    int m_pendingPages = 0;        ///< NewPage calls not yet started on paper
};

} // namespace print
