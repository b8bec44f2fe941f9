#include "reportframe.h"

#include "dialogs.h"
#include "frmMessage.h"
#include "frmPrintPreview.h"
#include "painter_surface.h"
#include "previewpicture.h"
#include "printers.h"
#include "printqueues.h"
#include "publicvariables.h"
#include "reportform.h"
#include "selectprinter.h"

#include <QLocale>

#include <cmath>

namespace report {

namespace {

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
/// cancels the printing; the Act 169 batch prints one without asking.
std::optional<int> askCopies(windows::Batch batch)
{
    const QString title = QStringLiteral("Print Distribution Report");
    const QString checkTitle = QStringLiteral("Print Receipt");
    for (;;) {
        if (batch == windows::Batch::Act169)
            return 1;
        const QString answer =
            InputBox(QStringLiteral("Enter the number of distribution reports to print:"), title, QStringLiteral("1"));
        if (answer.isEmpty()) {
            if (MsgBox(QStringLiteral("Are you sure you want to cancel the printing of this report?"),
                       mb::YesNo | mb::Question, QStringLiteral("Cancel Print Distribution Report")) == mb::Yes) {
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

/// Thrown by stopAtIntegrityError out of the report's body to its run.
struct IntegrityStop
{
};

} // namespace

ReportRun::ReportRun(ReportForm &form, const Family &family, DrawingSurface &printer, PageOrientation orientation,
                     int copies)
    : PageFrame(printer, familySetup(family, orientation, false)), m_form(form), m_family(family), m_copies(copies)
{
}

ReportRun::ReportRun(ReportForm &form, const Family &family, PreviewPicture &picture, PageOrientation orientation,
                     QSizeF pageSize)
    : PageFrame(picture, familySetup(family, orientation, true), pageSize, family.previewWidthFactor), m_form(form),
      m_family(family)
{
}

void ReportRun::print(ReportForm &form, const Family &family, PageOrientation orientation, const Body &body,
                      const Hook &beforeCopies)
{
    const windows::Batch batch = form.batch();
    form.m_printCompleted = false;
    int copies = 1;
    if (family.distribution) {
        const std::optional<int> asked = askCopies(batch);
        if (!asked)
            return;
        copies = *asked;
    }
    if (!SelectAssignedPrinter(QStringLiteral("Letter"),
                               QStringLiteral("There is currently no LETTER size printer assigned."))) {
        form.Unload();
        return;
    }
    ReportRun run(form, family, ::print::currentPrinter(), orientation, copies);
    if (beforeCopies)
        beforeCopies(run);
    try {
        for (int copy = 1; copy <= copies; ++copy) {
            // Every copy a document of its own, each named afresh: the end of one
            // puts the printer back in its default state.
            ::print::setDocumentName(form.documentName());
            run.beginDocument();
            body(run);
            run.endPage();
            // A last job the queue is still printing says it once it has printed.
            if (copy == copies && batch == windows::Batch::None)
                ::print::setPrintedNotice(family.completionMessage.toString());
            run.endDocument();
        }
    } catch (const IntegrityStop &) {
        form.Unload();
        return;
    } catch (const ::print::PrintError &) {
        // The run ends as any run does, with the window closed; the failure goes on to
        // whoever reports it.
        form.Unload();
        throw;
    }
    form.m_printCompleted = true;
    if (batch == windows::Batch::None && !::print::lastJobFollowed())
        MsgBox(family.completionMessage.toString(), mb::OKOnly, family.title.toString());
    form.Unload();
}

void ReportRun::preview(ReportForm &form, const Family &family, PageOrientation orientation, const Body &body)
{
    // The pages the letter printer prints: its paper, and its printable area when it
    // is installed. The printer printed last, a receipt printer perhaps, has no say.
    const QSizeF page = paperTwips(Paper::Letter, orientation);
    const QString letterPrinter = assignedPrinter(QStringLiteral("Letter"));
    std::optional<QRectF> printable;
    try {
        if (printerInstalled(letterPrinter))
            printable = ::print::printableArea(letterPrinter, Paper::Letter, orientation);
    } catch (const ::print::ServerSilent &) {
        // A print server that does not answer: the whole paper, as for a printer not installed.
    }

    frmPrintPreview &window = instance<frmPrintPreview>();
    window.Show();
    window.Refresh();
    PreviewPicture &picture = *window.picPreview;
    picture.Cls();
    window.lblCallerCaption->setCaption(QStringLiteral(" ***  ") + form.Caption() + QStringLiteral("  *** "));
    window.setCaller(&form);

    picture.setPageHeight(page.height());
    picture.setPaper(page, printable);
    ReportRun run(form, family, picture, orientation, page);
    // The picture shows only once every page is drawn, which on a large district takes
    // seconds: the wait box shows meanwhile.
    WaitBox wait(frmMessage::defaultText());
    run.beginDocument();
    try {
        body(run);
    } catch (const IntegrityStop &) {
        window.setPages(run.pageNumber());
        form.Unload();
        return;
    } catch (...) {
        window.setPages(run.pageNumber());
        throw;
    }
    window.setPages(run.pageNumber());
    // The preview, not whatever window the wait box handed back to, takes the keys.
    wait.close();
    if (window.isLoaded())
        window.SetFocus();
}

void ReportRun::stopAtIntegrityError(data::Integrity problem, const QString &text)
{
    // A preview's wait box does not stand over the message.
    if (isPreview() && isLoaded<frmMessage>())
        instance<frmMessage>().Unload();
    MsgBox(text.isEmpty() ? data::integrityMessage(problem) : text, mb::OKOnly | mb::Critical,
           QString::fromLatin1(data::IntegrityErrorTitle));
    endPage();
    endDocument();
    throw IntegrityStop{};
}

} // namespace report
