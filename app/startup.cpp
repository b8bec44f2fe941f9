#include "startup.h"

#include "form.h"
#include "formcatalog.h"
#include "printers.h"
#include "publicvariables.h"
#include "session.h"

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
}
