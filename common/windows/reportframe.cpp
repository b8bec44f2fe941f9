#include "reportframe.h"

#include "dates.h"
#include "dialogs.h"
#include "frmPrintPreview.h"
#include "previewpicture.h"
#include "printers.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "reportform.h"
#include "selectprinter.h"

#include <QLocale>

#include <cmath>

namespace report {

namespace {

const QString ReportFont = QStringLiteral("Courier New");

/// The value of a typed number, or none when the text is not a number.
std::optional<double> numericValue(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/// The copies question of the distribution reports: 0 to 9, or none when the user
/// cancels the printing.
std::optional<int> askCopies()
{
    const QString title = QStringLiteral("Print Distribution Report");
    const QString checkTitle = QStringLiteral("Print Receipt");
    for (;;) {
        if (Act169Printing)
            return 1;
        const QString answer =
            InputBox(QStringLiteral("Enter the number of distribution reports to print:"), title, QStringLiteral("1"));
        if (answer.isEmpty()) {
            if (MsgBox(QStringLiteral("Are you sure you want to cancel the printing of this report?"),
                       mb::YesNo | mb::Question, QStringLiteral("Cancel Print Distribution Report"))
                == mb::Yes) {
                MsgBox(QStringLiteral("Distribution Report NOT printed."), mb::Exclamation, title);
                return std::nullopt;
            }
            continue;
        }
        const std::optional<double> value = numericValue(answer);
        if (!value) {
            MsgBox(QStringLiteral("Number Of Receipts Must Be Numeric."), mb::Exclamation, checkTitle);
            continue;
        }
        const double copies = std::nearbyint(*value); // halves to even
        if (copies < 0 || copies > 9) {
            MsgBox(QStringLiteral("Invalid Number Of Receipts. Number must be between 0 and 9."), mb::Exclamation,
                   checkTitle);
            continue;
        }
        return int(copies);
    }
}

} // namespace

QStringList headerLines(const PageHeader &header, int pageNumber)
{
    const QString rule(header.ruleWidth, u'-');
    QStringList lines;
    lines << QStringLiteral("Date: ") + core::shortDate(core::today()) + header.title + FormatRight(pageNumber, u"###0");
    lines << header.district + u'-' + header.ward + u' ' + header.municipality.leftJustified(30, u' ', true)
                 + header.range;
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

ReportRun::ReportRun(ReportForm &form, const Family &family, DrawingSurface &surface, PreviewPicture *picture)
    : m_form(form), m_family(family), m_surface(surface), m_picture(picture)
{
}

ReportRun::~ReportRun()
{
    // Left with a document open means an error stopped the run: drop it unprinted.
    if (m_documentOpen) {
        try {
            m_surface.KillDoc();
        } catch (...) {
        }
    }
}

void ReportRun::setUpSurface(double fontSize)
{
    m_surface.setCurrentX(0);
    m_surface.setFontItalic(false);
    m_surface.setFontStrikethru(false);
    m_surface.setFontUnderline(false);
    m_surface.setFontName(ReportFont);
    m_surface.setFontBold(true);
    m_surface.setFontSize(fontSize);
}

void ReportRun::print(ReportForm &form, const Family &family, PageOrientation orientation, const Body &body)
{
    int copies = 1;
    if (family.distribution) {
        const std::optional<int> asked = askCopies();
        if (!asked)
            return;
        copies = *asked;
    }
    if (!SelectAssignedPrinter(QStringLiteral("Letter"),
                               QStringLiteral("There is currently no LETTER size printer assigned."))) {
        form.Unload();
        return;
    }
    ::print::setDocumentName(form.Caption());
    ReportRun run(form, family, ::print::currentPrinter(), nullptr);
    for (int copy = 1; copy <= copies; ++copy) {
        run.m_surface.setOrientation(orientation);
        run.m_surface.setPaperSize(Paper::Letter);
        run.setUpSurface(family.printerFontSize);
        if (family.distribution)
            PageNumber = 1;
        run.m_firstPage = true;
        run.m_documentOpen = true;
        body(run);
        run.m_surface.NewPage();
        run.m_documentOpen = false;
        run.m_surface.EndDoc();
    }
    if (!Act169Printing && !LateBillingPrinting)
        MsgBox(family.completionMessage.toString(), mb::OKOnly, family.title.toString());
    form.Unload();
}

void ReportRun::preview(ReportForm &form, const Family &family, PageOrientation orientation, const Body &body)
{
    DrawingSurface &printer = ::print::currentPrinter();
    printer.setOrientation(orientation);
    printer.setPaperSize(Paper::Letter);

    frmPrintPreview &window = instance<frmPrintPreview>();
    window.Show();
    window.Refresh();
    PreviewPicture &picture = *window.picPreview;
    picture.Cls();
    window.lblCallerCaption->setCaption(QStringLiteral(" ***  ") + form.Caption() + QStringLiteral("  *** "));
    PreviewCaller = &form;
    PreviewTarget = &picture;

    ReportRun run(form, family, picture, &picture);
    run.m_pageHeight = printer.ScaleHeight();
    picture.setScaleHeight(run.m_pageHeight);
    // Whole twips: the widened width would otherwise carry the factor's binary error.
    picture.setScaleWidth(std::round(printer.ScaleWidth() * family.previewWidthFactor));
    PageNumber = 1;
    run.setUpSurface(family.previewFontSize);
    run.m_firstPage = true;
    body(run);
}

void ReportRun::startPage()
{
    if (m_firstPage) {
        m_firstPage = false;
        return;
    }
    if (m_picture) {
        m_picture->setCurrentY(m_picture->ScaleHeight());
        m_picture->setScaleHeight(m_picture->ScaleHeight() + m_pageHeight);
        ++PageNumber;
        return;
    }
    m_surface.NewPage();
    if (m_family.distribution)
        ++PageNumber;
}

int ReportRun::pageNumber() const
{
    return m_picture || m_family.distribution ? PageNumber : m_surface.Page();
}

void ReportRun::pageHeader(const PageHeader &header)
{
    startPage();
    drawHeaderLines(m_surface, header, pageNumber());
}

bool ReportRun::pageFull() const
{
    return m_surface.CurrentY() > m_surface.ScaleHeight() - m_family.bottomMargin.value_or(0);
}

void ReportRun::breakPage(const PageHeader &header)
{
    if (pageFull())
        pageHeader(header);
}

} // namespace report
