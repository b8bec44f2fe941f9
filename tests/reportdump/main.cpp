// reportdump: a report's text dump on standard output (reportdump.h).

#include "reportdump.h"

#include <QApplication>

#include <clocale>
#include <cstdio>

int main(int argc, char **argv)
{
    // No window is shown: headless unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setlocale(LC_ALL, "C");
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (arguments.isEmpty() || arguments.contains(QStringLiteral("--help"))) {
        // Help that was asked for is normal output with status 0; a bare call is an error, so the
        // same text goes to standard error with status 2.
        std::fputs(reportdump::usage().toUtf8().constData(), arguments.isEmpty() ? stderr : stdout);
        return arguments.isEmpty() ? 2 : 0;
    }
    const reportdump::Result result = reportdump::dump(arguments);
    const QByteArray text = result.text().toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    // The message stays off standard output, where it would mix with the dump, and is written even
    // when a stopped run has left pages there.
    if (!result.message.isEmpty())
        std::fputs((result.message + u'\n').toUtf8().constData(), stderr);
    return result.status;
}
