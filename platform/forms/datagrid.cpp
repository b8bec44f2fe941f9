/*
 * Shows a result's rows in a Qt table view and keeps the view's current row and the result's
 * position in step, both ways. The model holds no cell data: it reads each text from the result
 * when the view asks for it. A row chosen in the view moves the result, while the result's moved,
 * reset and recounted signals come back to followResult, redisplay and recount. The m_following
 * flag stops the second path from setting off the first. A change of columns or result has to pass
 * through the model's setSource, which maps columns to fields.
 */
#include "datagrid.h"

#include "dates.h"
#include "dberror.h"

#include "form.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

class DataGridModel : public QAbstractTableModel
{
public:
    explicit DataGridModel(DataGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    /// Resolves the columns' fields in the result once (-1: not in it).
    void setSource(const db::ResultSet *result)
    {
        // The reset makes the view drop its selection and current row without signalling a row
        // change, so the result is not moved by it. redisplay and recount put the cursor back
        // through followResult.
        beginResetModel();
        m_result = result;
        m_fields.clear();
        for (const GridColumn &c : m_grid->columns())
            m_fields.push_back(result ? result->indexOf(c.field) : -1);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A valid parent asks for children of a cell, and a table has none. Without a result there
        // are no rows, but columnCount still answers, so the headings stay.
        return parent.isValid() || !m_result ? 0 : m_result->recordCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_grid->columns().size());
    }
    QString text(int row, int column) const
    {
        // Only the column is checked here; the row goes to the result as given.
        if (!m_result || column < 0 || column >= int(m_fields.size()))
            return QString();
        const db::Value &v = m_result->value(row, m_fields[size_t(column)]);
        // A null amount gives an empty cell, told apart from a stored zero, which shows as
        // "$0.00".
        if (m_grid->columns()[size_t(column)].display == GridColumn::Display::Dollars)
            return v.isNull() ? QString() : DataGrid::dollars(v);
        if (m_grid->columns()[size_t(column)].display == GridColumn::Display::StampDate)
            return DataGrid::stampDate(v.toString());
        if (m_grid->columns()[size_t(column)].display == GridColumn::Display::StampTime)
            return DataGrid::stampTime(v.toString());
        return v.toString();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole) {
            // A paged result reads a row's block when it is first painted; a read that
            // fails there leaves the cells empty (the next action that reads shows why).
            try {
                // Qt calls this while painting, and an exception must not pass through its code.
                // cellText and DataGrid::text call the model's text directly, so there a read
                // error reaches the caller.
                return text(index.row(), index.column());
            } catch (const db::DbError &e) {
                qWarning("%s", e.what());
                return {};
            }
        }
        if (role == Qt::TextAlignmentRole &&
            m_grid->columns()[size_t(index.column())].display == GridColumn::Display::Dollars)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Row headings get no text, which leaves the strip at the left of the lines blank.
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < int(m_grid->columns().size()))
            return m_grid->columns()[size_t(section)].caption;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    DataGrid *m_grid;
    const db::ResultSet *m_result = nullptr;
    // Field index in the result for each column, in the order of the grid's columns.
    std::vector<int> m_fields;
};

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setAutoFillBackground(true);
    m_caption->setFixedHeight(px(300));
    controls::setOwnFont(m_caption, controls::formFont());
    m_view = new QTableView(this);
    controls::setOwnFont(m_view, controls::formFont());
    controls::setOwnFont(m_view->horizontalHeader(), controls::formFont());
    m_model = new DataGridModel(this);
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(px(255));
    m_view->verticalHeader()->setFixedWidth(px(240));
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->setWordWrap(false);
    layout->addWidget(m_caption);
    layout->addWidget(m_view, 1);

    // Runs for mouse, arrow keys and clickRow alike. While followResult sets the row the flag is
    // up, so the result is not told to move to where it already is.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &now) {
        if (!m_following && m_result && now.isValid())
            m_result->move(now.row());
    });
    // The first press of the double-click has already made the line current, so RowEvent's handler
    // can read that row through text().
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && RowEvent)
            controls::fireFromUser(this, RowEvent);
    });
}

DataGrid::~DataGrid() = default;

void DataGrid::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QString DataGrid::Caption() const
{
    return m_caption->text();
}

void DataGrid::setColumns(const std::vector<GridColumn> &columns)
{
    m_columns = columns;
    // setSource reads m_columns through the grid, so the new columns must be stored first. The
    // widths come after it, because the header has no sections for added columns until the model
    // has reset.
    m_model->setSource(m_result);
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_view->setColumnWidth(int(i), px(m_columns[i].width));
}

void DataGrid::bind(db::ResultSet *result)
{
    // Drops the old connections first, so binding again never leaves two sets of them. Binding
    // null is the same as unbinding.
    unbind();
    m_result = result;
    if (!result)
        return;
    m_moved = connect(result, &db::ResultSet::moved, this, [this] { followResult(); });
    m_reset = connect(result, &db::ResultSet::reset, this, [this] { redisplay(); });
    m_recounted = connect(result, &db::ResultSet::recounted, this, [this](int shift) { recount(shift); });
    redisplay();
}

void DataGrid::unbind()
{
    disconnect(m_moved);
    disconnect(m_reset);
    disconnect(m_recounted);
    m_result = nullptr;
    m_model->setSource(nullptr);
    m_view->viewport()->update();
}

void DataGrid::redisplay()
{
    // Looks the fields up again too, as a re-run may have changed their places.
    m_model->setSource(m_result);
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_view->setColumnWidth(int(i), px(m_columns[i].width));
    // The current row at the top, the rows after it below: a paged result reads no
    // block before it until the collector goes there.
    followResult(QAbstractItemView::PositionAtTop);
}

void DataGrid::recount(int shift)
{
    // The same rows on the same lines, the scroll bar now over the whole result.
    const int top = m_view->rowAt(0);
    m_model->setSource(m_result);
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_view->setColumnWidth(int(i), px(m_columns[i].width));
    // The scroll bar over the new rows first, or the scroll would stop at the old end.
    m_view->doItemsLayout();
    // The old top line now has a number higher by shift: with top 3 and shift 200, row 203 goes to
    // the top. top is -1 when no line was showing.
    if (top >= 0)
        m_view->scrollTo(m_model->index(top + shift, 0), QAbstractItemView::PositionAtTop);
    // The default hint scrolls only when the current row is out of view, so the top line just
    // restored otherwise stays.
    followResult();
}

void DataGrid::followResult(QAbstractItemView::ScrollHint hint)
{
    m_following = true;
    const int pos = m_result ? m_result->position() : -1;
    // A position before the first row or past the last leaves the grid without a cursor.
    if (m_result && pos >= 0 && pos < m_result->recordCount()) {
        const QModelIndex index = m_model->index(pos, 0);
        m_view->selectionModel()->setCurrentIndex(index,
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(index, hint);
    } else {
        m_view->selectionModel()->clearSelection();
        // Clearing the selection alone keeps the current index. A click on that same line would
        // then be no row change, and the result would not move to it.
        m_view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_following = false;
}

int DataGrid::rowCount() const
{
    return m_model->rowCount();
}

int DataGrid::cursorRow() const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

QString DataGrid::cellText(int row, int column) const
{
    return m_model->text(row, column);
}

QString DataGrid::text(const QString &caption) const
{
    if (!m_result || m_result->bof() || m_result->eof())
        return QString();
    // The first column with this caption wins, and case counts.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].caption == caption)
            return m_model->text(m_result->position(), int(i));
    return QString();
}

void DataGrid::clickRow(int row)
{
    // A row out of range is ignored. Choosing the row already current signals no change, and
    // RowEvent is not raised.
    if (row >= 0 && row < rowCount())
        m_view->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString DataGrid::stampDate(const QString &stamp)
{
    const auto t = core::parseStamp(stamp);
    return t ? t->date().toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString DataGrid::stampTime(const QString &stamp)
{
    const auto t = core::parseStamp(stamp);
    if (!t)
        return QString();
    // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 1 PM; seconds are dropped.
    const int h = t->time().hour();
    return QStringLiteral("%1:%2 %3")
        .arg(h % 12 == 0 ? 12 : h % 12)
        .arg(t->time().minute(), 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString DataGrid::dollars(const db::Value &v)
{
    // Rounded before the sign is taken, so the sign belongs to the amount shown.
    const core::Money m = core::roundHalfAway(v.toMoney(), 2);
    const bool negative = m.isNegative();
    QString digits = (negative ? -m : m).toString(2); // "1234.50"
    const qsizetype point = digits.indexOf(u'.');
    // Works from the point leftwards, so a comma put in does not shift the places still to come.
    // For "1234567.50" the point is at 7 and commas go in at 4 and 1, giving "1,234,567.50"; for
    // "123.00" i starts at 0 and none is added. The minus sign is left out of digits so that it is
    // not counted as a digit.
    for (qsizetype i = point - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}
