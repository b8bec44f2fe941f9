#pragma once

#include "controls.h"
#include "form.h"
#include "verify.h"

#include <QElapsedTimer>

/// Verify Data Integrity: repairs the incomplete transactions, cross-checks receipts,
/// snapshots and distributions, prints every repair on the letter printer, tightens the
/// table definitions, compacts the database and reconnects. Every run ends by closing
/// the window.
class frmVerifyData : public Form
{
    Q_OBJECT
public:
    frmVerifyData();

    Label *lblWarning;
    CommandButton *cmdVerify;
    Label *lblRealEstate, *lblPerCapita, *lblRECorrected, *Label4;
    Label *lblREBills, *lblPCBills;
    TextBox *txtREBills, *txtPCBills;
    Label *lblREAdjustments, *lblPCAdjustments;
    TextBox *txtREAdjustments, *txtREAdjCorrected, *txtPCAdjustments, *txtPCAdjCorrected;
    Label *lblREAddresses, *lblPCAddresses;
    TextBox *txtREAddresses, *txtREAddrCorrected, *txtPCAddresses, *txtPCAddrCorrected;
    Label *lblREReceipts, *lblPCReceipts;
    TextBox *txtREReceipts, *txtRERecCorrected, *txtPCReceipts, *txtPCRecCorrected;
    Label *lblREReceipts2, *lbPCReceipts2;
    TextBox *txtREReceipts2, *txtRERecCorrected2, *txtPCReceipts2, *txtPCRecCorrected2;
    Label *lblREAdjustments2, *Label1;
    TextBox *txtREAdjustments2, *txtREAdjCorrected2, *txtPCAdjustments2, *txtPCAdjCorrected2;
    Label *lblREDistributions, *Label3;
    TextBox *txtREDistributions, *txtREDisbCorrected, *txtPCDistributions, *txtPCDisbCorrected;
    Label *lblTables, *lblTableName, *lblColumnName;
    TextBox *txtNullCount, *txtNullCount2;

    /// What the window says on a database server, where the tables and the file are
    /// the server's.
    static QString serverLine();
    /// The backup advice on a database server, in place of the advice to back the file up.
    static QString serverWarning();
    /// The closing message of a run that listed rows it could not repair.
    static QString unrepairedText(long long rows);

public slots:
    void cmdVerify_Click();

protected:
    void Form_Load() override;

private:
    /// Writes the counters into their boxes and repaints: now, or when the last paint
    /// is long enough ago that the counts still seem to move.
    void showCounts(const verify::Counts &counts, bool now);
    /// Paints the window at once.
    void paintNow();
    /// Ends the run with the failure message and its reason, and closes the window.
    void fail(const QString &reason);
    /// The definitions step on a file engine; false when it failed (the run is over).
    bool tightenDefinitions();

    struct CounterBox
    {
        long long verify::KindCounts::*count;
        TextBox *re, *pc;
    };
    QList<CounterBox> m_counters;
    Label *m_serverLine;
    QElapsedTimer m_painted;
};
