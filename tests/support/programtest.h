#pragma once

// The fixture of every test that touches the program's state. Before and after each
// test it puts back what a start of the program finds: the public variables
// (MainConnection closed, CurrentTaxYear and CurrentDistrict empty), no form loaded
// (and so no preview caller), a fresh set of scripted dialogs, no fixed "today", no command line or main-window
// caption, the real printers, and the environment variables the test set. The print
// system itself stays out of reach: every queue prints the whole paper and refuses
// every job, unless the test stands in for it otherwise.

#include "printjobs.h"
#include "scripteddialogs.h"
#include "testdb.h"

#include <QByteArray>
#include <QStringList>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>

class DrawingSurface;

namespace test {

class ProgramTest : public ::testing::Test
{
protected:
    /// Every box of the test goes through here. A box that came with no answer queued
    /// fails the test when it ends.
    ScriptedDialogs dialogs;

    void SetUp() override;
    void TearDown() override;

    /// Opens MainConnection on the database as start-up does, sets CurrentTaxYear and
    /// reads CurrentDistrict (unless loadDistrict is false).
    void openProgram(TestDatabase &db, const QString &taxYear = QStringLiteral("2022"), bool loadDistrict = true);
    /// Reads CurrentDistrict again, as the program does after a save that changes the
    /// district's rows. A window already open keeps what it read when it loaded.
    void reloadDistrict();
    /// Sets an environment variable (a setting's override) until the test ends.
    void setEnv(const char *name, const QByteArray &value);
    /// Unsets an environment variable until the test ends.
    void unsetEnv(const char *name);
    /// Makes "Office Laser" the one installed printer and the database's letter
    /// printer, every page it prints drawn on surface, until the test ends.
    void useLetterPrinter(TestDatabase &db, DrawingSurface &surface);

private:
    void resetProgramState();
    void saveVariable(const char *name);
    void restoreEnvironment();

    /// The variables the test changed, as they were before it.
    struct SavedVariable
    {
        QByteArray name;
        bool wasSet = false;
        QByteArray value;
    };
    QList<SavedVariable> m_savedEnv;
};

/// Stands in for a print system whose queues take every job and print it until the test
/// ends it, on the real printer surface: what the program tells of a followed job is
/// kept in told. Gone with the object.
class StillPrintingQueue
{
public:
    StillPrintingQueue();
    ~StillPrintingQueue();
    StillPrintingQueue(const StillPrintingQueue &) = delete;
    StillPrintingQueue &operator=(const StillPrintingQueue &) = delete;

    /// Every job taken now ends as end says; returns once none is followed (10 s at most),
    /// the next jobs printing a while again.
    void end(const print::JobStatus &end);
    /// A job completed, with the printer's reasons given at its end.
    static print::JobStatus completed(const QStringList &printerReasons = {});

    QStringList told;
    int jobs = 0;

private:
    std::atomic<bool> m_ended = false;
    print::JobStatus m_end;
};

} // namespace test
