#pragma once

// Painting drawing commands with QPainter, and the printer surface built on it.

#include "commandcodec.h"
#include "drawingsurface.h"
#include "printerror.h"

#include <QString>
#include <QTransform>

#include <functional>
#include <memory>

class QFile;
class QPainter;
class QPdfWriter;

namespace core {
class OwnTemporary;
}

namespace print {

class PageFarm;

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

/// How a document's layout lies in a printable area: the move, and the scale when it
/// must shrink (placementInto), and what it cannot print of it.
struct LayoutPlacement
{
    QTransform transform;
    /// The layout is wider or taller than the area and may not shrink: its sides are cut.
    bool cut = false;
    double scale() const { return transform.m11(); }
};
/// The placement of a layout's extent in a printable area (bills, notices, letters and
/// labels, PagePlacement::Paper, never shrink).
LayoutPlacement placeLayout(const QRectF &extent, const QRectF &printable, PagePlacement placement);

/// What a printer says of a document of this extent that it cannot print whole: "<who>
/// cannot print <document> whole: its letter paper prints W x H in of the W x H in it
/// needs, so ... is cut." (who: "The printer <name>"). Empty when it can.
QString cutNotice(const QString &who, const QString &document, Paper paper, const QRectF &extent,
                  const QRectF &printable, PagePlacement placement);

/// "letter", "legal".
QString paperWord(Paper paper);

/// Where the printer tells the collector what it cannot print whole of a document, before
/// the document goes to the queue (the program shows it in a message box). Without one
/// it is not told.
void setPrintNotice(std::function<void(const QString &text)> notice);

/// A printer: a system queue or the "PDF File" printer. A document starts on the
/// first drawing call and ends with EndDoc; a NewPage takes effect when the next page
/// gets something drawn on it, so a NewPage right before EndDoc leaves no blank page.
///
/// Positions are twips from the paper's corner on every printer, and its page is the
/// whole paper, so a document has the same pages everywhere. On a queue whose paper
/// has unprintable edges the pages are held until EndDoc, compressed in a temporary file
/// of the user's alone (memory stays as flat as on "PDF File"), and then moved as one
/// (one move for all its pages) as far as takes their ink into the printable area: a
/// document placed on the paper (PagePlacement::Paper) only off the edges, never
/// smaller, any other made smaller too when it is larger. What that cuts of a document
/// on the paper is said (setPrintNotice) before it goes to the queue. A queue that has
/// stopped, takes no jobs or offers no such paper starts no document.
///
/// Every document is first written as a PDF: for "PDF File" into the PDF folder of the
/// settings, under a temporary name of its own (the user's alone) that takes the
/// document's name (document name, a time stamp, unique) once the file is whole on the
/// disk; a file that cannot be written whole (a full disk) leaves nothing and EndDoc
/// throws a PrintError of kind Unwritten that names the folder. For a queue into a temporary file
/// handed to the print system at EndDoc, so that KillDoc can drop it unprinted; what a
/// print killed half-way left in the temporary folder goes with the next one. EndDoc
/// waits only for the queue to take or refuse the job and throws a PrintError when the
/// job has failed, is held or waits on a stopped printer at once; a job waiting its turn
/// or printing is followed afterwards (followJobLater) and its failure told then. The end of a
/// document, printed or dropped, puts the printer back in its default state: portrait
/// letter, the default font, transparent text, black, draw width 1, no name.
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
    /// The move (and scale) the last document's pages were printed with on a queue with
    /// edges; none when they printed as drawn.
    QTransform lastPlacement() const { return m_lastPlacement; }
    bool documentOpen() const { return m_painter != nullptr || m_farm != nullptr; }
    /// How the collector prints the open (or next) document again should its job fail
    /// after the print has returned ("Print it again from Reprint Receipt."); the end of
    /// the document forgets it.
    void setReprintPlace(const QString &again) { m_again = again; }
    /// What is told once the open (or next) document's job has printed, when the print
    /// returns before the job has ended ("Receipt Printed"); the end of the document
    /// forgets it.
    void setPrintedNotice(const QString &printed) { m_printed = printed; }
    /// The last document's job was still printing when the print returned: it is
    /// followed, and its printed notice told once it has printed.
    bool lastJobFollowed() const { return m_lastFollowed; }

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
    /// A page held for the move into the printable area: its calls, compressed, in the
    /// hold file.
    struct HeldPage
    {
        Paper paper;
        PageOrientation orientation;
        qint64 offset = 0;
        qint64 bytes = 0;
        qsizetype count = 0;
    };

    bool isPdfPrinter() const;
    void startDocument();
    void startFarm();
    void startHeldDocument();
    void startPendingPages();
    void holdPage();
    void writeHeldPage();
    void paintHeldPages();
    void newPrinterPage();
    void closeDocument();
    void endDocumentState();
    void sendDocument(const QString &file, const QString &again, const QString &printed);
    std::unique_ptr<core::OwnTemporary> finishFarm();
    [[noreturn]] void throwUnfinished(const QString &systemReason);

    QString m_deviceName;
    QString m_lastFile;
    QString m_pdfStem; ///< "PDF File"'s document's name, without ".pdf"
    QString m_title;   ///< of the open document
    QString m_again;   ///< how its job is printed again
    QString m_printed; ///< told once its job has printed
    bool m_lastFollowed = false;
    Paper m_jobPaper = Paper::Letter;
    PageOrientation m_jobOrientation = PageOrientation::Portrait;
    PagePlacement m_jobPlacement = PagePlacement::Printable;
    void finishPdfFile(std::unique_ptr<core::OwnTemporary> file);
    [[noreturn]] void throwUnwritten(const QString &systemReason);

    std::unique_ptr<PageFarm> m_farm;               ///< paints the pages as drawn, on several threads
    bool m_holding = false;                         ///< the open document's pages are held until EndDoc instead
    std::unique_ptr<core::OwnTemporary> m_jobFile;  ///< the held document's job file
    std::unique_ptr<QPdfWriter> m_printer;          ///< writes it
    std::unique_ptr<QPainter> m_painter;            ///< paints the held pages on it
    QRectF m_printable;                             ///< where held pages go, twips
    QRectF m_ink;                                   ///< of every held page
    std::unique_ptr<core::OwnTemporary> m_holdFile; ///< the held pages' calls
    std::unique_ptr<QFile> m_hold;                  ///< read and written through this
    CommandCodec m_codec;
    QByteArray m_pageBytes; ///< the calls of the page being held
    QList<HeldPage> m_held;
    int m_sheets = 0; ///< pages started
    int m_page = 1;
    int m_pendingPages = 0; ///< NewPage calls not yet started on paper
    int m_lastJob = 0;
    QTransform m_lastPlacement;
};

} // namespace print
