/*
 * Puts the program's global state back to its start values around each test, and stands in for a
 * print system whose jobs run until they are told to end. SetUp and TearDown share one reset;
 * environment changes are noted at the first change of a variable and undone in TearDown.
 * StillPrintingQueue uses the same print overrides that the reset clears, so it has to be made
 * inside a test, after SetUp.
 */
#include "programtest.h"

#include "dates.h"
#include "form.h"
#include "printers.h"
#include "printhooks.h"
#include "printjobs.h"
#include "printqueues.h"
#include "publicvariables.h"
#include "session.h"

#include <QApplication>
#include <QElapsedTimer>

namespace test {

void ProgramTest::SetUp()
{
    resetProgramState();
}

void ProgramTest::TearDown()
{
    resetProgramState();
    restoreEnvironment();
    // Checked last, since a form unloaded by the reset can still bring up a box.
    EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
}

void ProgramTest::resetProgramState()
{
    // Forms first: an unloading form may still read the connection or the context.
    for (Form *f : Form::loadedForms())
        f->Unload();
    QApplication::processEvents();
    // processEvents leaves deferred deletions alone when no event loop runs, so they are sent by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResetPublicVariables();
    setCommandLine(QString());
    SetMainWindowCaption(QString());
    core::setToday(QDate());
    core::setNow(QDateTime());
    print::setPrinterSurfaceForTesting(nullptr);
    print::setInstalledPrintersForTesting(std::nullopt);
    // No test reaches the machine's print system: its queues print the whole paper.
    print::setQueueSystemForTesting(print::QueueSystem{});
}

void ProgramTest::openProgram(TestDatabase &db, const QString &taxYear, bool loadDistrict)
{
    MainConnection.open(db.connectionString());
    CurrentTaxYear = taxYear;
    if (loadDistrict)
        LoadDistrictContext();
}

void ProgramTest::useLetterPrinter(TestDatabase &db, DrawingSurface &surface)
{
    const QString name = QStringLiteral("Office Laser");
    print::setInstalledPrintersForTesting(QStringList{name});
    print::setPrinterSurfaceForTesting(&surface);
    db.insert(QStringLiteral("tbl_Printers"), {{"PrinterType", QStringLiteral("Letter")}, {"DeviceName", name}});
}

void ProgramTest::reloadDistrict()
{
    LoadDistrictContext();
}

void ProgramTest::saveVariable(const char *name)
{
    // After setEnv and then unsetEnv on one name the list holds one entry, with the value from
    // before setEnv.
    for (const SavedVariable &v : m_savedEnv)
        if (v.name == name)
            return; // the first change keeps what the test found
    // qgetenv gives an empty array both for an unset variable and for one set to nothing; wasSet
    // tells them apart.
    m_savedEnv.append({QByteArray(name), qEnvironmentVariableIsSet(name), qgetenv(name)});
}

void ProgramTest::setEnv(const char *name, const QByteArray &value)
{
    saveVariable(name);
    qputenv(name, value);
}

void ProgramTest::unsetEnv(const char *name)
{
    saveVariable(name);
    qunsetenv(name);
}

void ProgramTest::restoreEnvironment()
{
    for (const SavedVariable &v : m_savedEnv) {
        if (v.wasSet)
            qputenv(v.name.constData(), v.value);
        else
            qunsetenv(v.name.constData());
    }
    m_savedEnv.clear();
}

StillPrintingQueue::StillPrintingQueue()
{
    print::setPrinterSurfaceForTesting(nullptr);
    print::setJobFollowTimes(60000, 10);
    print::setJobTeller([this](const print::SentJob &, const QString &text) { told << text; });
    // Jobs are numbered from 1, and a status query answers Processing until end() sets m_ended.
    print::setQueueSystemForTesting(print::QueueSystem{
        {},
        [this](const print::QueueJob &) { return ++jobs; },
        {},
        [this](const QString &, int) {
            return m_ended ? m_end : print::JobStatus{print::JobStatus::State::Processing, {}, {}, {}, {}};
        }});
}

StillPrintingQueue::~StillPrintingQueue()
{
    // The teller and the queue functions capture this, so they are taken out before the object
    // goes.
    print::setJobTeller({});
    print::setJobFollowTimes(4 * 60 * 60 * 1000, 500);
    print::setQueueSystemForTesting(print::QueueSystem{});
}

void StillPrintingQueue::end(const print::JobStatus &end)
{
    // The status is stored before the flag, so a query that sees m_ended true finds m_end filled
    // in.
    m_end = end;
    m_ended = true;
    QElapsedTimer clock;
    clock.start();
    while (print::followedJobs() > 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    m_ended = false; // the next job prints a while again
}

print::JobStatus StillPrintingQueue::completed(const QStringList &printerReasons)
{
    return {print::JobStatus::State::Completed, {}, {}, printerReasons, {}};
}

} // namespace test
