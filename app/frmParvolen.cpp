#include "frmParvolen.h"

#include "connection.h"
#include "dberror.h"
#include "dialogs.h"
#include "form.h"
#include "frmBackupData.h"
#include "frmKDV.h"
#include "mainmenu.h"
#include "printjobs.h"
#include "publicvariables.h"
#include "session.h"
#include "settings.h"
#include "runs.h"
#include "schema.h"
#include "startupfixups.h"
#include "writecheck.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>

frmParvolen::frmParvolen()
{
    setObjectName(QStringLiteral("frmParvolen"));
    m_area = new QMdiArea(this);
    m_area->setBackground(QApplication::palette().brush(QPalette::Dark));
    setCentralWidget(m_area);
    setWindowTitle(QStringLiteral("Brelwick County Tax Collector"));
    Form::setDocumentArea(m_area);
    setMainWindowCaptionHook([this](const QString &c) { setTitle(c); });
    menu::build(menuBar(), this);
}

frmParvolen::~frmParvolen()
{
    setMainWindowCaptionHook({});
    Form::setDocumentArea(nullptr);
    Form::setBackground(nullptr);
}

QString frmParvolen::firstTitle()
{
    return QStringLiteral("Brelwick County Tax Collector     Version ") + VersionText() +
           QStringLiteral("     Tax Collector Systems Support  (555) 555-0142");
}

QString frmParvolen::finalTitle(const QString &taxYear, const QString &municipality)
{
    return taxYear + QStringLiteral(" Brelwick County Tax Collector - ") + municipality +
           QStringLiteral("     Version ") + VersionText();
}

void frmParvolen::setTitle(const QString &t)
{
    setWindowTitle(t);
    m_titles << t;
}

QString frmParvolen::startupFailureReason(const std::exception &e)
{
    QString reason = QString::fromUtf8(e.what());
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        reason = d->text().isEmpty() ? d->context() : d->text();
    return reason.trimmed();
}

bool frmParvolen::MDIForm_Load()
{
    // The whole screen even where no window manager maximises it.
    if (QScreen *s = QApplication::primaryScreen())
        setGeometry(s->availableGeometry());
    showMaximized();
    setTitle(firstTitle());
    frmKDV &kdv = instance<frmKDV>();
    Form::setBackground(&kdv);
    kdv.Show();
    kdv.Refresh();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    if (core::settings::tightenFilePermissions())
        MsgBox(QStringLiteral("The settings file %1 holds a password and could be read by other "
                              "users of this computer. It is now readable by you alone.")
                   .arg(core::settings::filePath()),
               mb::Exclamation, QStringLiteral("Brelwick County Tax Collector System"));

    m_databaseOpened = true;
    // A database file, when the data source names one that is there.
    QString file = db::Connection::dataSourceDatabase(DataSourceName());
    if (file.isEmpty() || !QFileInfo(file).isFile())
        file.clear();
    QString unwritable;
    try {
        OpenMainConnection();
        if (!file.isEmpty())
            unwritable = data::unwritableDatabaseReason(MainConnection, file);
    } catch (const std::exception &e) {
        // The driver's reason goes on a line of its own: a missing password, a server
        // that cannot be reached and a missing file each need another remedy. A folder
        // the write-ahead log cannot go in shows as a file that cannot be opened: the
        // folder is named instead.
        const QString why = file.isEmpty() ? QString() : data::unwritableFileReason(file);
        MsgBox(QStringLiteral("Tax Collector Database Not Available\n") +
                   (why.isEmpty() ? startupFailureReason(e) : why),
               mb::OKOnly, QStringLiteral("Brelwick County Tax Collector System"));
        m_databaseOpened = false;
        close();
        return false;
    }
    if (!unwritable.isEmpty()) {
        // Every window writes: a database it cannot write is refused before any of them opens.
        MainConnection.close();
        MsgBox(QStringLiteral("Tax Collector Database Not Available\n") + unwritable, mb::OKOnly,
               QStringLiteral("Brelwick County Tax Collector System"));
        m_databaseOpened = false;
        close();
        return false;
    }

    try {
        // A database that is not a tax-year database is refused before anything is
        // written to it.
        const QString year = ReadCurrentTaxYear();
        const db::Recordset twp =
            MainConnection.query(QStringLiteral("SELECT Twpboro FROM tbl_Twpboro ORDER BY District, Ward"));
        if (twp.eof())
            throw db::DbError(QStringLiteral("The database holds no row in tbl_Twpboro."), {});
        data::runStartupFixups(MainConnection);
        data::ensureSearchIndexes(MainConnection);
        data::ensureProgramTables(MainConnection);
        LoadDistrictContext();
        SetMainWindowCaption(finalTitle(year, twp.field(u"Twpboro").toString()));
        // A distribution stopped between its commit and its file's name.
        for (const data::BillKind kind : {data::BillKind::RealEstate, data::BillKind::PerCapita})
            for (const distribution::Recovered &r :
                 distribution::recoverFiles(MainConnection, distribution::loadSetup(CurrentDistrict, kind), kind))
                MsgBox(distribution::recoveredMessage(r), r.error.isEmpty() ? mb::Information : mb::Critical,
                       QStringLiteral("Brelwick County Tax Collector System"));
    } catch (const std::exception &e) {
        MsgBox(QString::fromUtf8(e.what()), mb::Critical, QStringLiteral("Brelwick County Tax Collector System"));
        // Nothing was backed up from a database the program refused.
        m_databaseOpened = false;
        close();
        return false;
    }
    return true;
}

void frmParvolen::MDIForm_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Child windows close before the shutdown proper.
    for (Form *f : Form::loadedForms())
        if (f->objectName() != QLatin1String("frmKDV") && !f->isTopLevelForm())
            f->Unload();
    // A job not yet known printed is named before the program stops following it.
    const QString printing = print::stillPrintingText();
    if (!printing.isEmpty())
        MsgBox(printing, mb::Exclamation, QStringLiteral("Printer"));
    // A database server keeps its own backups: the backup window could only say so.
    const bool onServer = MainConnection.isOpen() && !MainConnection.isFileEngine();
    if (m_databaseOpened && !onServer) {
        const int answer = MsgBox(QStringLiteral("It is recommended that you back up your data to avoid any "
                                                 "accidentalal data loss. Would you like to backup your data now?"),
                                  mb::YesNo | mb::Question, QStringLiteral("Backup Data"));
        if (answer == mb::Yes)
            instance<frmBackupData>().ShowModal();
    }
    MainConnection.close();
    if (isLoaded<frmKDV>())
        instance<frmKDV>().Unload();
}

void frmParvolen::closeEvent(QCloseEvent *e)
{
    MDIForm_Unload();
    // The program ends with its last window: top-level forms close with the main window.
    for (Form *f : Form::loadedForms())
        f->Unload();
    e->accept();
}
