#pragma once

// The one shape in which every report's pages take their rows: the run's sections one
// after another, each section's rows one after another, read from the database as the
// pages take them, so that a run over the whole duplicate holds a block of rows at a
// time. A database reader opens a read transaction for its life: every section is read
// as of one moment, whatever another workstation commits meanwhile.
//
//     Head head;
//     Row row;
//     while (reader.nextSection(head)) {
//         ...the section's head...
//         while (reader.nextRow(row))
//             ...the row...
//     }
//     return reader.end(); // Ok, or the fault of the row the reading stopped at

#include "currentbill.h"

#include <QList>

#include <utility>

namespace report {

/// How a report's reading and drawing ended: Ok when every row was drawn, else the
/// integrity fault of the row they stopped at (nothing drawn for it, nothing after it).
using DrawEnd = data::Integrity;

/// The start of a section whose pages say so when it has no rows: which section, and
/// whether the run has rows for it.
template <class Which> struct SectionHead
{
    Which which{};
    bool hasRows = false;
};

/// Where a report's pages take their rows from.
template <class Head, class Row> class RowReader
{
public:
    virtual ~RowReader() = default;
    /// Starts the run's next section; false after the last, and once the reading stopped.
    virtual bool nextSection(Head &head) = 0;
    /// The section's next row; false at its end.
    virtual bool nextRow(Row &row) = 0;
    /// Ok, or the fault of the row the reading stopped at (the last row it gave).
    virtual DrawEnd end() const { return DrawEnd::Ok; }
};

/// Sections gathered before, given back as a reader gives them.
template <class Head, class Row> class GatheredReader final : public RowReader<Head, Row>
{
public:
    struct Part
    {
        Head head;
        QList<Row> rows;
    };
    explicit GatheredReader(QList<Part> parts, DrawEnd end = DrawEnd::Ok) : m_parts(std::move(parts)), m_end(end) {}

    bool nextSection(Head &head) override
    {
        if (++m_part >= m_parts.size())
            return false;
        head = m_parts[m_part].head;
        m_row = 0;
        return true;
    }
    bool nextRow(Row &row) override
    {
        if (m_part < 0 || m_part >= m_parts.size() || m_row >= m_parts[m_part].rows.size())
            return false;
        row = m_parts[m_part].rows[m_row++];
        return true;
    }
    DrawEnd end() const override { return m_end; }

private:
    const QList<Part> m_parts;
    const DrawEnd m_end;
    qsizetype m_part = -1, m_row = 0;
};

} // namespace report
