#pragma once

// Painting drawing commands with QPainter, and the printer surface built on it.

#include "drawingsurface.h"

#include <QString>
#include <QTransform>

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

/// The move, and the scale when it must shrink, that puts a layout's ink into a
/// printable area: none when it lies inside already; otherwise the least move. A
/// layout larger than the area is made just small enough and put at its corner, or,
/// when it may not shrink, centred on the area along that side.
QTransform placementInto(const QRectF &ink, const QRectF &printable, bool mayShrink = true);

/// A printer: a system queue or the "PDF File" printer. A document starts on the
/// first drawing call and ends with EndDoc; a NewPage takes effect when the next page
/// gets something drawn on it, so a NewPage right before EndDoc leaves no blank page.
///
/// Positions are twips from the paper's corner on every printer, and its page is the
/// whole paper, so a document has the same pages everywhere. On a queue whose paper
/// has unprintable edges a document placed on the paper (PagePlacement::Paper) prints
/// where it is drawn; any other is held until EndDoc and then moved whole (one move
/// for all its pages) into the queue's printable area.
///
/// Every document is first written as a PDF: for "PDF File" into the PDF folder of the
/// settings (document name, a time stamp, unique); for a queue into a temporary file
/// handed to the print system at EndDoc, so that KillDoc can drop it unprinted. The end
/// of a document, printed or dropped, puts the printer back in its default state:
/// portrait letter, the default font, transparent text, black, draw width 1, no name.
class PrinterSurface : public DrawingSurface
{
public:
    explicit PrinterSurface(const QString &deviceName);
    ~PrinterSurface() override;

    /// Changes the device; an open document is ended first.
    void setDeviceName(const QString &deviceName);
    QString DeviceName() const override { return m_deviceName; }
    /// The PDF file the last finished "PDF File" document was written to.
    QString lastFile() const { return m_lastFile; }
    /// The number the print system gave the last job a queue took (0: none yet).
    int lastJob() const { return m_lastJob; }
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
    /// A page held for the move into the printable area.
    struct HeldPage
    {
        Paper paper;
        PageOrientation orientation;
        QList<DrawCommand> commands;
    };

    bool isPdfPrinter() const;
    void startDocument();
    void startPendingPages();
    void paintHeldPages();
    void closeDocument();
    void endDocumentState();

    QString m_deviceName;
    QString m_lastFile;
    QString m_outputFile;
    QString m_title;               ///< of the open document
    Paper m_jobPaper = Paper::Letter;
    PageOrientation m_jobOrientation = PageOrientation::Portrait;
    PagePlacement m_jobPlacement = PagePlacement::Printable;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    bool m_holding = false;        ///< the open document's pages are held until EndDoc
    QRectF m_printable;            ///< where held pages go, twips
    QList<HeldPage> m_held;
    int m_page = 1;
    int m_pendingPages = 0;        ///< NewPage calls not yet started on paper
    int m_lastJob = 0;
};

} // namespace print
