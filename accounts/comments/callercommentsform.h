#pragma once

#include "billkind.h"
#include "controls.h"
#include "datagrid.h"
#include "form.h"
#include "resultset.h"
#include "windowdriver.h"

/// The two "Comments" windows: a bill looked up, its comments listed by date and time,
/// a new comment saved with its contact, and the comments printed.
class CallerCommentsForm : public Form
{
public:
    std::vector<StoredBox> storedBoxes() const override;

    Label *lblBill = nullptr, *lblControl = nullptr, *lblName = nullptr, *lblContact = nullptr;
    TextBox *txtBillNo = nullptr, *txtControl = nullptr, *txtName = nullptr, *txtContact = nullptr;
    TextArea *txtComment = nullptr;
    DataGrid *dtgComments = nullptr;
    CommandButton *cmdClearScreen = nullptr, *cmdSave = nullptr, *cmdPrint = nullptr, *cmdExit = nullptr;

    /// Takes the bill a payment window handed over.
    void InitiateComments(const windows::CommentsBill &bill);
    void txtBillNo_LostFocus();
    void txtBillNo_Change();
    void txtContact_LostFocus();
    void dtgComments_RowChange();
    void cmdSave_Click();
    void cmdClearScreen_Click();
    void cmdExit_Click();
    void cmdPrint_Click();

    /// The bill's comments as the grid lists them.
    const db::ResultSet &commentRows() const { return CommentRows; }

protected:
    explicit CallerCommentsForm(data::BillKind kind);
    void Form_Load() override;

private:
    void LoadComments();
    /// Puts a stored comment into the comment box.
    void showStoredComment(const QString &text);
    /// The comment box holds text typed or changed since a stored comment filled it.
    bool commentTyped() const;

    data::BillKind m_kind;
    db::Recordset CommentMaster;
    db::ResultSet CommentRows;
    QString CommentOwnerName;
    bool CommentSaved = false;
    bool m_formatting = false;
    QString m_storedComment; ///< what the box held when a stored comment last filled it
};
