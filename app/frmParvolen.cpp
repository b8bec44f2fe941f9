#include "frmParvolen.h"

#include "billkind.h"
#include "dialogs.h"
#include "form.h"
#include "frmBackupData.h"
#include "frmKDV.h"
#include "mainmenu.h"
#include "publicvariables.h"
#include "session.h"
#include "settings.h"

#include <QApplication>
#include <QCloseEvent>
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
    return QStringLiteral("Brelwick County Tax Collector     Version ") + VersionText()
           + QStringLiteral("     Tax Collector Systems Support  (555) 555-0142");
}

QString frmParvolen::finalTitle(const QString &taxYear, const QString &municipality)
{
    return taxYear + QStringLiteral(" Brelwick County Tax Collector - ") + municipality
           + QStringLiteral("     Version ") + VersionText();
}

void frmParvolen::setTitle(const QString &t)
{
    setWindowTitle(t);
    m_titles << t;
}

void RunStartupFixups()
{
    db::Transaction tx(MainConnection);
    for (const QString &table : data::billNumberTables())
        MainConnection.execute(
            QStringLiteral("UPDATE %1 SET BillNo = ? || substr(trim(BillNo), 2, 4) "
                           "WHERE length(trim(BillNo)) = 5 AND upper(substr(BillNo, 1, 1)) = ?")
                .arg(table),
            {QStringLiteral("A0"), QStringLiteral("A")});
    for (const char *column : {"CareOf", "Addr3"})
        for (const char *table : {"ZRMaster", "ZRAdjust", "ZRAddress"})
            MainConnection.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL")
                                       .arg(QString::fromLatin1(table), QString::fromLatin1(column)),
                                   {QString()});
    tx.commit();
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

    REFromQuery = false;
    PCFromQuery = false;
    Act169Printing = false;
    LateBillingPrinting = false;
    ScanCallerName.clear();

    if (core::settings::tightenFilePermissions())
        MsgBox(QStringLiteral("The settings file %1 holds a password and could be read by other "
                              "users of this computer. It is now readable by you alone.")
                   .arg(core::settings::filePath()),
               mb::Exclamation, QStringLiteral("Brelwick County Tax Collector System"));

    m_databaseOpened = true;
    try {
        OpenMainConnection();
    } catch (const std::exception &e) {
        // The driver's reason goes on a line of its own: a missing password, a server
        // that cannot be reached and a missing file each need another remedy.
        MsgBox(QStringLiteral("Tax Collector Database Not Available\n") + startupFailureReason(e), mb::OKOnly,
               QStringLiteral("Brelwick County Tax Collector System"));
        m_databaseOpened = false;
        close();
        return false;
    }

    try {
        // A database that is not a tax-year database is refused before anything is
        // written to it.
        const QString year = ReadCurrentTaxYear();
        const db::Recordset twp = MainConnection.query(QStringLiteral("SELECT Twpboro FROM tbl_Twpboro ORDER BY District, Ward"));
        if (twp.eof())
            throw db::DbError(QStringLiteral("The database holds no row in tbl_Twpboro."), {});
        RunStartupFixups();
        LoadDistrictContext();
        SetMainWindowCaption(finalTitle(year, twp.field(u"Twpboro").toString()));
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
