#pragma once

// What the two second-notice windows share: the tax year, start bill, number of
// mailers, mailer page, time frame and margins, OK and Cancel, and the progress row.
// frmREPrintSecondNotices adds the four penalty boxes; frmPCPrintSecondNotices is light
// cyan and shorter.

#include "billkind.h"
#include "controls.h"
#include "form.h"
#include "noticestate.h"

class SecondNoticeForm : public Form
{
    Q_OBJECT
public:
    Label *lblYear, *lblSBillNo, *lblNumberOfMailers, *lblLeftMargin, *lblTopMargin;
    TextBox *txtYear, *txtSBillNo, *txtNumberOfMailers, *txtLeftMargin, *txtTopMargin;
    CheckBox *chkPrintAddr;
    /// Real estate only.
    CheckBox *chkNoCtyPen = nullptr, *chkNoTwpPen = nullptr, *chkNoSchPen = nullptr, *chkNoInstPen = nullptr;
    Frame *fraBilling;
    OptionButton *optBillEarly, *optBillLate, *optBillBoth;
    CommandButton *cmdOK, *cmdCancel;
    Label *lblControl, *lblControlDash1, *lblControlDash2, *lblName;
    TextBox *txtDistrict, *txtWard, *txtControl, *txtName;

    /// The run.
    void cmdOK_Click();
    void cmdCancel_Click();

    data::BillKind kind() const { return m_kind; }

protected:
    explicit SecondNoticeForm(data::BillKind kind);
    void Form_Load() override;

private:
    QList<QWidget *> progressRow() const;
    void showProgress(const QString &district, const QString &ward, const QString &control, const QString &name);

    data::BillKind m_kind;
    notices::NoticeState m_state;
};

/// The per-capita windows' light cyan on a window and the captions it lists.
void paintPerCapitaBack(Form *form, const QList<QWidget *> &captions);
