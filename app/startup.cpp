#include "startup.h"

#include "form.h"
#include "publicvariables.h"
#include "session.h"

void installProgramServices(const QString &commandLine)
{
    setCommandLine(commandLine);
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    Form::addErrorCleanup([] { MainConnection.rollbackAll(); });
}
