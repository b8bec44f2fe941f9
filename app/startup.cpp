#include "startup.h"

#include "connection.h"
#include "dialogs.h"
#include "form.h"
#include "formcatalog.h"
#include "frmMessage.h"
#include "painter_surface.h"
#include "printers.h"
#include "printhooks.h"
#include "printjobs.h"
#include "publicvariables.h"
#include "session.h"

#include <QTimer>

namespace {

void tellJobEnd(const print::SentJob &job, const QString &text)
{
    // Not over a wait: told once the work under it is done.
    if (isLoaded<frmMessage>()) {
        QTimer::singleShot(1000, [job, text] { tellJobEnd(job, text); });
        return;
    }
    MsgBox(text, text == job.printed ? mb::OKOnly : mb::Exclamation, QStringLiteral("Printer"));
}

} // namespace

void installProgramServices(const QString &commandLine)
{
    setCommandLine(commandLine);
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    formcatalog::registerWindowEntries();
    Form::addErrorCleanup([] { MainConnection.rollbackAll(); });
    // A print run stopped by an error ends its document cleanly.
    Form::addErrorCleanup([] { print::currentPrinter().KillDoc(); });
    // The wait box shows while a queue takes a job; a job's later failure is told in a
    // box of its own; what a printer cannot print whole of a document is said before the
    // document starts.
    print::setJobWaiter([](const std::function<void()> &wait) {
        runWaitingUnder(QStringLiteral("   ***  Printing  ***   ***  Please Wait  ***"), wait,
                        QStringLiteral("Printing"));
    });
    print::setJobTeller(tellJobEnd);
    print::setPrintNotice([](const QString &text) { MsgBox(text, mb::Exclamation, QStringLiteral("Printer")); });
}
