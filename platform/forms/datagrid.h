#pragma once

// A read-only data grid over a client-side result (db::ResultSet): designed columns
// (caption, result column, width in twips, display), one line per row, and a cursor
// row that follows the result's current row. A click on a line makes that row current;
// a double-click raises RowEvent. Unbinding empties the lines and keeps the columns.

#include "controls.h"
#include "resultset.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QTableView;
class DataGridModel;

/// One designed column of a grid.
struct GridColumn
{
    /// Dollars: "$" and the amount as #,##0.00. StampDate and StampTime: a
    /// "yyyy/mm/dd hh:mm:ss" text shown as "MM/dd/yyyy" and "h:mm AM" (nothing when
    /// it cannot be read).
    enum class Display { AsStored, Dollars, StampDate, StampTime };
    QString caption;
    QString field;
    double width = 0; ///< twips
    Display display = Display::AsStored;
};

class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    /// The caption bar's text.
    void setCaption(const QString &caption);
    QString Caption() const;
    void setColumns(const std::vector<GridColumn> &columns);
    const std::vector<GridColumn> &columns() const { return m_columns; }

    /// Shows every row of the result with the cursor on its current row; the grid
    /// follows the result's moves from now on.
    void bind(db::ResultSet *result);
    /// Shows no rows; the columns stay for the next binding.
    void unbind();
    /// Shows the bound result's rows again (after a re-run), from its current row.
    void redisplay();
    bool isBound() const { return m_result != nullptr; }

    /// Lines shown.
    int rowCount() const;
    /// The line of the cursor, or -1.
    int cursorRow() const;
    /// The text a cell shows.
    QString cellText(int row, int column) const;
    /// The current row's value in the column with that caption, as the grid shows it;
    /// empty text when no row is current.
    QString text(const QString &caption) const;
    /// Makes a line the current row, as a click on it does.
    void clickRow(int row);

    QTableView *view() const { return m_view; }

    /// The row gesture (a double-click on a line).
    Handler RowEvent;

    /// "$" and the amount with thousands separators and two decimals ("$1,234.50",
    /// "$0.00", "-$12.00").
    static QString dollars(const db::Value &v);
    /// A stamp's date "MM/dd/yyyy" and time "h:mm AM"; empty when it cannot be read.
    static QString stampDate(const QString &stamp);
    static QString stampTime(const QString &stamp);

private:
    void followResult(QAbstractItemView::ScrollHint hint = QAbstractItemView::EnsureVisible);
    /// The result's places moved by shift rows once it was counted.
    void recount(int shift);

    std::vector<GridColumn> m_columns;
    QLabel *m_caption = nullptr;
    QTableView *m_view = nullptr;
    DataGridModel *m_model = nullptr;
    QPointer<db::ResultSet> m_result;
    QMetaObject::Connection m_moved, m_reset, m_recounted;
    bool m_following = false;
};
