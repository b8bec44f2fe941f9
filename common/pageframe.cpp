/*
 * Lays out a report's pages on a drawing surface, either a printer's separate pages or a picture,
 * one surface that grows by a page height at each break. beginDocument must come first, since it
 * resets the page number and the first-page flag; rows then go through detail, which starts a new
 * page under the stored header once the current one is full. A printer document ends through
 * endDocument or abandonDocument, or else the destructor drops it.
 */
#include "pageframe.h"

#include "dates.h"
#include "publicfunctions.h"

#include <algorithm>
#include <cmath>

namespace report {

PageHeader districtHeader(const data::DistrictContext &district)
{
    PageHeader header;
    header.district = district.district;
    header.ward = district.ward;
    header.municipality = district.municipalityName();
    return header;
}

QStringList headerLines(const PageHeader &header, int pageNumber)
{
    const QString rule(header.ruleWidth, u'-');
    QStringList lines;
    lines << QStringLiteral("Date: ") + core::shortDate(core::today()) + header.title +
                 FormatRight(pageNumber, u"###0");
    const QString districtWard = header.districtWard ? header.district + u'-' + header.ward + u' ' : QString();
    // Padded or cut to exactly 30 characters, so the range keeps its column whatever the name's
    // length.
    lines << districtWard + header.municipality.leftJustified(30, u' ', true) + header.range;
    lines << rule;
    lines << header.columnHeadings;
    lines << rule << QString();
    return lines;
}

void drawHeaderLines(DrawingSurface &surface, const PageHeader &header, int pageNumber)
{
    for (const QString &line : headerLines(header, pageNumber))
        surface.PrintLine(line);
}

void printRightAt(DrawingSurface &surface, double x, const QString &text)
{
    surface.setCurrentX(x - std::round(surface.TextWidth(text)));
    surface.Print(text);
}

// Steps down half a point at a time, never below 4, and returns 4 even if the text is still too
// wide. The blank is measured once, at the starting size: with a blank of 60 and room for 1000,
// the text must shrink to 940. The surface gets its old size back.
double sizeToFit(DrawingSurface &surface, const QString &text, double room)
{
    const double size = surface.FontSize();
    const double blank = surface.TextWidth(QStringLiteral(" "));
    double points = size;
    while (points > 4 && std::round(surface.TextWidth(text)) + blank > room)
        surface.setFontSize(points = std::max(4.0, points - 0.5));
    surface.setFontSize(size);
    return points;
}

void printRightKeepingBlank(DrawingSurface &surface, double x, double leftEnd, const QString &text)
{
    const double size = surface.FontSize();
    surface.setFontSize(sizeToFit(surface, text, x - leftEnd));
    printRightAt(surface, x, text);
    surface.setFontSize(size);
}

PageSetup familySetup(const Family &family, PageOrientation orientation, bool preview)
{
    PageSetup setup;
    setup.orientation = orientation;
    setup.paper = Paper::Letter;
    setup.font.name = family.fontName.toString();
    setup.font.size = preview ? family.previewFontSize : family.printerFontSize;
    setup.font.bold = true;
    setup.bottomMargin = family.bottomMargin;
    return setup;
}

PageFrame::PageFrame(DrawingSurface &printer, const PageSetup &setup)
    : m_surface(printer), m_setup(setup), m_picture(false)
{
}

PageFrame::PageFrame(DrawingSurface &picture, const PageSetup &setup, QSizeF pageSize, double widthFactor)
    : m_surface(picture), m_setup(setup), m_picture(true), m_pageSize(pageSize), m_widthFactor(widthFactor)
{
}

PageFrame::~PageFrame()
{
    // Left with a document open means an error stopped the drawing: drop it unprinted.
    if (m_documentOpen) {
        // An exception leaving a destructor would terminate the program, so a failing KillDoc is
        // swallowed.
        try {
            m_surface.KillDoc();
        } catch (...) {
        }
    }
}

void PageFrame::beginDocument()
{
    if (m_picture) {
        m_surface.setScaleHeight(m_pageSize.height());
        // Whole twips: the widened width would otherwise carry the factor's binary error.
        m_surface.setScaleWidth(std::round(m_pageSize.width() * m_widthFactor));
    } else {
        m_surface.setOrientation(m_setup.orientation);
        m_surface.setPaperSize(m_setup.paper);
        m_documentOpen = true;
    }
    m_surface.setCurrentX(0);
    m_surface.setFont(m_setup.font);
    m_pageNumber = 1;
    // The first startPage uses the page already there instead of ejecting a blank one.
    m_firstPage = true;
    m_pageEnded = false;
}

void PageFrame::endPage()
{
    if (m_picture)
        return;
    m_surface.NewPage();
    // Tells the next startPage that the page is already out; a second NewPage would leave an empty
    // sheet.
    m_pageEnded = true;
}

void PageFrame::endDocument()
{
    if (m_picture)
        return;
    // Cleared before EndDoc, so if that throws, the destructor does not also call KillDoc.
    m_documentOpen = false;
    m_surface.EndDoc();
}

void PageFrame::abandonDocument()
{
    if (m_picture)
        return;
    m_documentOpen = false;
    m_surface.KillDoc();
}

double PageFrame::pageHeight() const
{
    return m_picture ? m_pageSize.height() : m_surface.ScaleHeight();
}

double PageFrame::pageTop() const
{
    // The picture's last page is the current one: with pages of 15840 and a surface grown to
    // 47520, the third page's top is 31680.
    return m_picture ? m_surface.ScaleHeight() - m_pageSize.height() : 0;
}

void PageFrame::startPage()
{
    if (m_firstPage) {
        m_firstPage = false;
        return;
    }
    ++m_pageNumber;
    if (m_picture) {
        // The cursor goes to the old bottom edge before the surface grows, as that edge is the new
        // page's top.
        m_surface.setCurrentY(m_surface.ScaleHeight());
        m_surface.setScaleHeight(m_surface.ScaleHeight() + m_pageSize.height());
        return;
    }
    if (!m_pageEnded)
        m_surface.NewPage();
    m_pageEnded = false;
}

void PageFrame::beginPage()
{
    startPage();
    if (m_header)
        drawHeaderLines(m_surface, *m_header, m_pageNumber);
}

void PageFrame::pageHeader(const PageHeader &header)
{
    setHeader(header);
    beginPage();
}

// The surface's bottom is also the current page's bottom in a picture, so one test serves both
// kinds. With height 15840, margin 1440 and whole lines of 240, a cursor at 14160 still fits and
// 14161 is full.
bool PageFrame::pageFull() const
{
    const double next = m_setup.wholeLines ? m_surface.TextHeight() : 0;
    return m_surface.CurrentY() + next > m_surface.ScaleHeight() - m_setup.bottomMargin.value_or(0);
}

void PageFrame::breakPage()
{
    if (pageFull())
        beginPage();
}

void PageFrame::breakPage(const PageHeader &header)
{
    // Kept even when no break is due, so later breaks print this header.
    setHeader(header);
    breakPage();
}

// The check runs once per call, before the caller draws, so several lines printed through one
// returned surface get no further break.
DrawingSurface &PageFrame::detail()
{
    breakPage();
    return m_surface;
}

void PageFrame::detailLine(const QString &text)
{
    detail().PrintLine(text);
}

// Prints without a page check, so the line stays on the current page even past the bottom margin.
void PageFrame::line(const QString &text)
{
    m_surface.PrintLine(text);
}

} // namespace report
