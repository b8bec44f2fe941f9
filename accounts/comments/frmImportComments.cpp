/*
 * Brings the caller comments of a prior tax year into the current database, for real estate, per
 * capita or both as ticked. A press of the button checks the year and the ticks, opens that year's
 * database into m_priorYear and takes the ticked kinds in turn: it looks for the table, counts the
 * comments and imports them, with progress in the two count boxes. m_priorYear is the source and
 * MainConnection the target. A missing table or a database error ends the run, so a kind still
 * waiting is not started.
 */
#include "frmImportComments.h"

#include "builder.h"
#include "callercomments.h"
#include "dberror.h"
#include "dialogs.h"
#include "publicvariables.h"
#include "session.h"
#include "settings.h"

#include <QApplication>

namespace {

const QString Title = QStringLiteral("Import Comments");

} // namespace

frmImportComments::frmImportComments()
{
    make<Label>(this, "lblTaxYear").caption(u"Tax Year:").right().at(1440, 360, 855, 255);
    txtYear = make<TextBox>(this, "txtYear").display().at(2400, 360, 735, 285);
    chkRE = make<CheckBox>(this, "chkRE").caption(u"Real Estate").at(1800, 960, 1215, 195);
    chkPC = make<CheckBox>(this, "chkPC").caption(u"Per Capita").at(1800, 1320, 1215, 195);
    // The button wraps its caption onto two lines.
    cmdImportComments = make<CommandButton>(this, "cmdImportComments")
                            .caption(u"Import Comments from a Prior Year")
                            .at(1560, 1800, 1455, 495);
    txtCount =
        make<TextBox>(this, "txtCount").display().align(Qt::AlignRight | Qt::AlignVCenter).at(1560, 2520, 495, 285);
    make<Label>(this, "lblOf").caption(u"of").align(Qt::AlignCenter).at(2160, 2520, 255, 255);
    txtCount2 = make<TextBox>(this, "txtCount2").display().at(2520, 2520, 495, 285);
    for (TextBox *t : {txtCount, txtCount2})
        t->setFrame(false);
    cmdImportComments->Click = [this] { cmdImportComments_Click(); };
}

void frmImportComments::Form_Load()
{
    setCaption(QStringLiteral("Import Comments"));
    setWidth(4800);
    setHeight(3600);
    centreOnBackground();
    txtYear->setText(comments::priorYearShown(MainConnection));
    txtCount->setText(QStringLiteral("0"));
    txtCount2->setText(QStringLiteral("0"));
}

void frmImportComments::cmdImportComments_Click()
{
    // One import at a time: the walk lets the window system run between rows.
    cmdImportComments->setEnabled(false);
    // The destructor enables the button again however import() ends, by one of its early returns
    // or by an exception that passes through.
    struct Enable
    {
        CommandButton *b;
        ~Enable() { b->setEnabled(true); }
    } enable{cmdImportComments};
    import();
}

void frmImportComments::import()
{
    const QString year = txtYear->Text();
    bool numeric = false;
    year.toInt(&numeric);
    // Exactly four characters that read as a whole number: "2023" passes, "23" and "20x3" do not,
    // and an empty box fails too.
    if (year.size() != 4 || !numeric) {
        MsgBox(QStringLiteral("Invalid Tax Year"), mb::Exclamation, QStringLiteral("Enter Tax Year"));
        return;
    }
    if (chkRE->Value() != 1 && chkPC->Value() != 1) {
        MsgBox(QStringLiteral("Real Estate and/or Per Capita must be checked"), mb::Exclamation, Title);
        return;
    }
    const QString name = comments::priorDataSourceName(QString::fromLatin1(EditionDataSource), year);
    if (!comments::openPriorDataSource(m_priorYear, name, core::settings::value(core::settings::DataSourcePassword))) {
        MsgBox(QStringLiteral("There Is No Database Available For This Tax Year"), mb::Exclamation, Title);
        return;
    }
    // The order here is the order of import, real estate before per capita.
    const struct
    {
        CheckBox *box;
        data::BillKind kind;
        const char16_t *word;
    } kinds[] = {{chkRE, data::BillKind::RealEstate, u"Real Estate"},
                 {chkPC, data::BillKind::PerCapita, u"Per Capita"}};
    for (const auto &k : kinds) {
        if (k.box->Value() != 1)
            continue;
        const QString word = QString::fromUtf16(k.word);
        if (!comments::hasCommentsTable(m_priorYear, k.kind)) {
            MsgBox(word + QStringLiteral(" - There is no COMMENTS table in the database for this tax year"),
                   mb::Exclamation, Title);
            return;
        }
        // The count serves as the total shown in the second box and finds an empty table; with 0
        // comments this kind is skipped and the next one still gets its turn.
        const long long total = comments::priorCommentCount(m_priorYear, k.kind);
        if (total == 0) {
            MsgBox(word + QStringLiteral(" - There are no comments in the COMMENTS table for this tax year"),
                   mb::Exclamation, Title);
            continue;
        }
        txtCount->setText(QStringLiteral("0"));
        txtCount2->setText(QString::number(total));
        try {
            comments::importComments(MainConnection, m_priorYear, k.kind, year, [this](int done, int) {
                txtCount->setText(QString::number(done));
                // Lets the new count be painted while keys and clicks are held back; Qt keeps
                // those events for later, so none reaches a handler between two rows.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        } catch (const db::DbError &e) {
            // Comes before the message box, so that no transaction stays open on MainConnection
            // while the box waits for its answer.
            MainConnection.rollbackAll();
            // A commit whose answer was lost may have saved them all: say only what is known.
            MsgBox(e.isCommitUnknown()
                       ? word + QStringLiteral(" comments: ") + errorMessage(e)
                       : word + QStringLiteral(" comments were not imported: nothing of them was written.\n\n") +
                             errorMessage(e),
                   mb::Critical, Title);
            return;
        }
    }
    MsgBox(QStringLiteral("Comments Imported Succesfully!"), mb::OKOnly, Title);
}
