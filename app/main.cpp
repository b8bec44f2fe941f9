/*
 * Installs the program services before the main window exists, then enters the event loop only if
 * the window's start-up succeeded.
 */
#include "frmParvolen.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Brelwick County Tax Collector"));
    QStringList args = app.arguments();
    args.removeFirst();
    installProgramServices(args.join(QLatin1Char(' ')));
    frmParvolen main;
    if (!main.MDIForm_Load())
        return 0;
    return app.exec();
}
