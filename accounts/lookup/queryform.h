#pragma once

// The four grid query windows share this base: search types as option buttons with a
// criteria frame each, Search, Clear Screen, Print Screen, paging, the grid over the
// search result and Query_ReQuery. The taxpayer grids add the buttons that hand the
// selected bill to another window and the payment history; the receipt grids hand the
// receipt to the void and reprint windows.

#include "billkind.h"
#include "controls.h"
#include "datagrid.h"
#include "districtcontext.h"
#include "form.h"
#include "lookup.h"
#include "resultset.h"

#include <QList>

#include <functional>
#include <vector>

class GridQueryForm : public Form
{
    Q_OBJECT
public:
    enum class Grid { Taxpayers, Receipts };

    /// From the window's load to its unload: what other windows save re-runs its search.
    bool queryOpen() const { return m_open; }

    /// One search type as designed: its option, criteria frame, label and box.
    struct SearchTypeDesign
    {
        const char *option;
        const char16_t *optionCaption;
        const char *frame;
        const char16_t *frameCaption;
        const char *label;
        const char16_t *labelCaption;
        const char *box;
        int maxLength; ///< 0: no limit
        const char16_t *tip;
        int type; ///< lookup::TaxpayerSearch or lookup::ReceiptSearch
    };
    /// A button of the bottom row.
    struct ActionDesign
    {
        const char *name;
        const char16_t *caption;
        std::function<void(GridQueryForm &)> click;
    };
    struct Design
    {
        const char16_t *caption;
        double width, height;
        bool perCapitaColours;
        std::vector<SearchTypeDesign> types;
        std::vector<GridColumn> columns;
        std::vector<ActionDesign> actions;
        const char16_t *printScreenCaption;
        /// The paging buttons stay enabled with no result shown.
        bool pagingAlwaysEnabled;
    };

    GridQueryForm(data::BillKind kind, Grid grid, Design design);

    Frame *fraSearchType;
    DataGrid *dtgMasterList;
    CommandButton *cmdSearch, *cmdClearScreen, *cmdPrintScreen, *cmdBackward, *cmdForward, *cmdExit;
    TextBox *txtSearch;
    Label *txtSearching;

    /// Re-runs the last search and stands on its criterion (past the end when no row
    /// meets it); the grid shows the re-run rows. Nothing when no search was made or
    /// the result stands past its last row.
    void Query_ReQuery();

    void cmdSearch_Click();
    void cmdClearScreen_Click();
    void cmdForward_Click();
    void cmdBackward_Click();
    void cmdPrintScreen_Click();
    void cmdExit_Click();
    /// Selects a search type as a click on its option does.
    void selectSearchType(int index);

    OptionButton *option(int index) const { return m_types.at(index).option; }
    Frame *criteriaFrame(int index) const { return m_types.at(index).frame; }
    TextBox *criteriaBox(int index) const { return m_types.at(index).box; }
    TextBox *boxNamed(const char *name) const;
    CommandButton *action(const char *name) const;

    /// The search result (open once a search was made).
    db::ResultSet &result() { return m_result; }
    /// The criterion of the last search.
    const lookup::Criterion &SearchCriterion() const { return m_criterion; }

protected:
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

    data::BillKind kind() const { return m_kind; }
    /// Whether an action button is enabled once a result is shown (the window it hands
    /// to exists).
    virtual bool actionAvailable(const char *name) const;
    /// Before a search reads: the bill box right-justified, or a bad date refused.
    virtual bool prepareSearch(int type);
    virtual lookup::SearchPlan planFor(int type, const QString &typed) const = 0;
    virtual void noRowsMessage() = 0;
    /// The map search's warning (receipts).
    virtual void afterFind(int type, const QString &typed);

    const data::DistrictContext &district() const { return m_district; }

private:
    struct SearchType
    {
        OptionButton *option;
        Frame *frame;
        Label *label;
        TextBox *box;
        int type;
    };
    /// The search type whose criteria frame is enabled, or -1.
    int enabledType() const;
    void setActionsEnabled(bool on);
    void paintBack(QWidget *w) const;

    data::BillKind m_kind;
    Grid m_grid;
    Design m_design;
    QList<SearchType> m_types;
    QList<CommandButton *> m_actions;
    db::ResultSet m_result;
    lookup::Criterion m_criterion;
    data::DistrictContext m_district;
    bool m_open = false; ///< from its load to its unload; changes elsewhere re-run the search
};

/// The taxpayer grids' side: bill hand-overs and the payment history.
class TaxpayerQueryForm : public GridQueryForm
{
    Q_OBJECT
public:
    explicit TaxpayerQueryForm(data::BillKind kind);

    void cmdPayment_Click();
    void cmdAdjust_Click();
    void cmdAddress_Click();
    void cmdPrintTaxBill_Click();
    void cmdPrintTaxCertification_Click();
    void cmdPaymentInfo_Click();
    void cmdPrintPaymentInfo_Click();

    /// The current row's bill number, as the grid shows it.
    QString currentBillNo() const;

    /// The taxpayer grid of a kind as designed: its search types, grid columns, bottom row
    /// and captions.
    static Design design(data::BillKind kind);
    /// The bottom row every taxpayer grid has (certification only where asked).
    static std::vector<ActionDesign> actions(bool certification);

protected:
    bool actionAvailable(const char *name) const override;
    bool prepareSearch(int type) override;
    lookup::SearchPlan planFor(int type, const QString &typed) const override;
    void noRowsMessage() override;

private:
    void handTo(int window);
};

/// The receipt grids' side: the void and reprint hand-overs, the date check and the
/// map warning.
class ReceiptQueryForm : public GridQueryForm
{
    Q_OBJECT
public:
    explicit ReceiptQueryForm(data::BillKind kind);

    void cmdVoidReceipt_Click();
    void cmdReprintReceipt_Click();
    QString currentRecnum() const;

    /// The receipt grid of a kind as designed (the real-estate one searches by map too).
    static Design design(data::BillKind kind);
    static std::vector<ActionDesign> actions();

protected:
    bool actionAvailable(const char *name) const override;
    bool prepareSearch(int type) override;
    lookup::SearchPlan planFor(int type, const QString &typed) const override;
    void noRowsMessage() override;
    void afterFind(int type, const QString &typed) override;
};
