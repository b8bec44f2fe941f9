#pragma once

// The drawing surface every page procedure draws on: the printer, the "PDF File"
// printer, the preview picture and, in tests, a recording. Positions and sizes are
// twips (1440 to the inch) from the top-left corner of the paper: the user scale the
// reports set, with ScaleLeft and ScaleTop 0.
//
// Names follow the printer object the page procedures were written for: a property
// reads as FontName() and is set with setFontName(); operations are Print, PrintLine,
// Line, Box and so on.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

/// Page orientation of a printer (the printer object's values).
enum class PageOrientation { Portrait = 1, Landscape = 2 };
/// Paper sizes in use (the printer object's values).
enum class Paper { Letter = 1, Legal = 5 };
/// Where a printer whose paper has unprintable edges puts a document's pages.
enum class PagePlacement {
    /// Moved as a whole, and made smaller only when it is larger, into the printable
    /// area: reports, receipts, logs, screen prints.
    Printable,
    /// Where the layout puts it on the paper, measured from the paper's corner: bills,
    /// notices, letters and labels (window envelopes, label sheets). Only ink that
    /// lies in the edges moves it, as little as takes it off them; it never shrinks.
    Paper,
};

/// The font settings a text is drawn with.
struct SurfaceFont
{
    QString name = QStringLiteral("Arial");
    double size = 10.0; ///< points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;

    bool operator==(const SurfaceFont &) const = default;
};

/// One drawing call as a surface hands it to its target; the recording and the
/// preview keep these, the printer paints them at once.
struct DrawCommand
{
    enum class Kind { Text, Line, Box, FilledBox, RotatedText, Picture, NewPage };
    Kind kind = Kind::Text;
    /// Text, rotated text: the reference point (top-left of the unrotated text).
    /// Line, boxes, picture: the two corners.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString text;
    SurfaceFont font;         ///< text, rotated text
    double angle = 0;         ///< rotated text: degrees, counter-clockwise
    bool transparent = true;  ///< text: no background behind it
    QColor color = Qt::black; ///< text, line, box: the fore colour; filled box: its fill
    int drawWidth = 1;        ///< line, boxes: pen width in the surface's pixels
    double penTwips = 0;      ///< the same in twips
    QImage picture;           ///< picture
    int page = 1;             ///< the page the call was drawn on
};

/// The Qt font a surface font is drawn and measured with. The names the forms use map
/// to fonts of the same metrics: "Arial" to Liberation Sans, "Arial Narrow" to
/// Liberation Sans Narrow, "Arial Black" to Liberation Sans Bold (always),
/// "Courier New" to Liberation Mono, "MS Sans Serif" to the forms' face (core::FormsFace;
/// letter case is ignored); other names go to fontconfig as they stand. The size is a pixel size in
/// twips, so the font has the same size on every device whose painter works in twips.
QFont qtFontFor(const SurfaceFont &font);

/// The width and line height of a text in twips, the same on every surface: measured
/// against a 1440-dpi device, or from the bar widths for the barcode font. A line is
/// the face's ascent plus descent, as the printer object measured it, without the
/// extra line gap a face may ask for: with it, every page the layouts fill ran long.
double surfaceTextWidth(const SurfaceFont &font, const QString &text);
double surfaceTextHeight(const SurfaceFont &font);
/// The distance from the top of a text line to its baseline, in twips.
double surfaceTextAscent(const SurfaceFont &font);

/// The rectangle, in twips, a command may put ink in: a text's line from its first to
/// its last character that is not a blank, a line or box with half its pen around it,
/// a picture's rectangle. Empty for a command that leaves no ink (white, blank text, a
/// page break).
QRectF commandInk(const DrawCommand &command);

class DrawingSurface
{
public:
    DrawingSurface() = default;
    virtual ~DrawingSurface();
    DrawingSurface(const DrawingSurface &) = delete;
    DrawingSurface &operator=(const DrawingSurface &) = delete;

    double CurrentX() const { return m_x; }
    double CurrentY() const { return m_y; }
    void setCurrentX(double x) { m_x = x; }
    void setCurrentY(double y) { m_y = y; }

    /// Prints text with its top-left corner at the current position and stays on the
    /// line: X moves to the end of the text, Y stays.
    void Print(const QString &text);
    /// Prints text (none for an empty text) and ends the line: X back to the left edge
    /// (0), Y down one line height of the current font.
    void PrintLine(const QString &text = QString());
    /// Width of the text in the current font, in twips.
    double TextWidth(const QString &text) const;
    /// Line height of the current font, in twips (the text does not change it).
    double TextHeight(const QString &text = QString()) const;

    QString FontName() const { return m_font.name; }
    void setFontName(const QString &name) { m_font.name = name; }
    double FontSize() const { return m_font.size; }
    void setFontSize(double points) { m_font.size = points; }
    bool FontBold() const { return m_font.bold; }
    void setFontBold(bool on) { m_font.bold = on; }
    bool FontItalic() const { return m_font.italic; }
    void setFontItalic(bool on) { m_font.italic = on; }
    bool FontUnderline() const { return m_font.underline; }
    void setFontUnderline(bool on) { m_font.underline = on; }
    bool FontStrikethru() const { return m_font.strikethru; }
    void setFontStrikethru(bool on) { m_font.strikethru = on; }
    /// Off: a text is drawn on a white background box of its width and line height.
    bool FontTransparent() const { return m_transparent; }
    void setFontTransparent(bool on) { m_transparent = on; }
    const SurfaceFont &font() const { return m_font; }
    /// Every font property at once.
    void setFont(const SurfaceFont &font) { m_font = font; }

    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor &color) { m_foreColor = color; }
    /// Pen width of lines and boxes in the surface's pixels (TwipsPerPixelX twips each).
    int DrawWidth() const { return m_drawWidth; }
    void setDrawWidth(int pixels) { m_drawWidth = pixels < 1 ? 1 : pixels; }

    /// A line in the fore colour; the current position becomes its end.
    void Line(double x1, double y1, double x2, double y2);
    /// A rectangle outline in the fore colour; the current position becomes (x2, y2).
    void Box(double x1, double y1, double x2, double y2);
    /// A rectangle filled with color (its edge drawn in the same colour at the pen
    /// width); the current position becomes (x2, y2).
    void FilledBox(double x1, double y1, double x2, double y2, const QColor &color);
    /// Text turned by angle degrees counter-clockwise about (x, y), the top-left corner
    /// of the unrotated text: at 180 it runs leftwards from x and upwards from y, upside
    /// down. Drawn in fontName at fontSize, regular weight, never bold, italic or
    /// underlined, in the fore colour; the current font and position are left alone.
    void PrintRotated(double x, double y, double angle, const QString &text, const QString &fontName, double fontSize);
    /// An image scaled into the rectangle at (x, y) of the given size.
    void PaintPicture(const QImage &image, double x, double y, double width, double height);

    /// The scale is always twips from the top-left corner.
    double ScaleLeft() const { return 0; }
    double ScaleTop() const { return 0; }
    /// Printers: the paper in twips, whatever its unprintable edges. Pictures and
    /// recordings: their size.
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    /// Pictures and recordings grow or shrink; a printer's page follows its paper and
    /// orientation and ignores these.
    virtual void setScaleWidth(double twips);
    virtual void setScaleHeight(double twips);
    /// Twips in one pixel of the surface: a printer counts 600 dots to the inch
    /// (2.4 twips), the screen 15.
    virtual double TwipsPerPixelX() const = 0;
    virtual double TwipsPerPixelY() const = 0;
    /// Pictures and recordings: forget everything drawn. Always: position to (0, 0).
    virtual void Cls();

    /// Printer operations. A picture has none of them: NewPage and the document
    /// calls do nothing there, Page stays 1 and orientation and paper only keep
    /// their values.
    virtual void NewPage();
    virtual void EndDoc();
    /// Abandons the open document: nothing of it is printed or written.
    virtual void KillDoc();
    /// The page being drawn, from 1; NewPage counts up, the end of a document resets it.
    virtual int Page() const;
    PageOrientation Orientation() const { return m_orientation; }
    virtual void setOrientation(PageOrientation orientation) { m_orientation = orientation; }
    Paper PaperSize() const { return m_paperSize; }
    virtual void setPaperSize(Paper size) { m_paperSize = size; }
    /// The printer's device name; empty for pictures.
    virtual QString DeviceName() const;

    /// The name the next document gets in the print queue, or in its PDF file's name.
    QString DocumentName() const { return m_documentName; }
    void setDocumentName(const QString &name) { m_documentName = name; }
    PagePlacement Placement() const { return m_placement; }
    void setPlacement(PagePlacement placement) { m_placement = placement; }

protected:
    /// What a document leaves behind for the next one, put back as a printer has it
    /// before any document: the font, transparency, colour and draw width, the
    /// position, the document's name and its placement. Orientation and paper are the
    /// surfaces' own.
    void restoreDocumentDefaults();

    /// Draws or keeps one call; the command carries the state it was made with.
    virtual void drawCommand(const DrawCommand &command) = 0;
    /// The page number stamped on commands.
    virtual int commandPage() const { return Page(); }

private:
    void drawText(const QString &text);
    DrawCommand lineCommand(DrawCommand::Kind kind, double x1, double y1, double x2, double y2) const;

    double m_x = 0;
    double m_y = 0;
    SurfaceFont m_font;
    bool m_transparent = true;
    QColor m_foreColor = Qt::black;
    int m_drawWidth = 1;
    PageOrientation m_orientation = PageOrientation::Portrait;
    Paper m_paperSize = Paper::Letter;
    QString m_documentName;
    PagePlacement m_placement = PagePlacement::Printable;
};

/// Page size in twips of a paper in an orientation (letter portrait 12240 x 15840).
QSizeF paperTwips(Paper size, PageOrientation orientation);
