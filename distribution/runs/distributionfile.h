#pragma once

// The comma-separated distribution file of one distribution of one taxing body:
// its name, its folder and its lines. The taxing bodies read these files, so the
// layout is fixed to the byte.

#include "billkind.h"
#include "rows.h"
#include "files.h"
#include "money.h"

#include <QByteArray>
#include <QString>

namespace distribution {

/// The body's word in file names: "County", "TwpBoroCity", "School".
QString fileWord(data::TaxingBody body);

/// "RE" or "PC", the district, the body word, the key and ".txt" (RE07County202201.txt).
QString fileName(data::BillKind kind, const QString &district, data::TaxingBody body, const QString &key);

/// The data folder's "Distributions" folder (not created here).
QString folder();

/// The full path of a distribution file in folder().
QString filePath(data::BillKind kind, const QString &district, data::TaxingBody body, const QString &key);

/// An amount as "######.00": no leading zero or blank, two decimals rounded half away
/// ("-.25", ".00", "1234567.89").
QString amountField(core::Money amount);

/// One line of the file, carriage return and line feed included, from the current row
/// of a receipt, void or distribution recordset (the body's columns and the head).
QByteArray line(data::BillKind kind, data::TaxingBody body, const QString &district, const QString &ward,
                const db::Recordset &row, const QString &key);

/// One distribution's file: its lines gathered in memory, written in full beside its
/// name before the run writes the database (prepare), marked as a run's about to commit
/// (markCommitting), and given its name only once the run has committed (commit). A file
/// never committed is removed when this goes, and so is its mark.
class DistributionFile
{
public:
    DistributionFile(data::BillKind kind, data::TaxingBody body, const QString &district, const QString &ward,
                     const QString &key);
    ~DistributionFile();
    DistributionFile(const DistributionFile &) = delete;
    DistributionFile &operator=(const DistributionFile &) = delete;

    /// Appends the line of every row of a receipt or void selection, in its order.
    void add(const db::Recordset &rows);
    int lines() const { return m_lines; }
    /// The lines gathered so far, as the file holds them.
    const QByteArray &contents() const { return m_content; }
    const QString &path() const { return m_file.path(); }
    /// Where the lines wait for their name.
    QString preparedPath() const { return m_file.preparedPath(); }

    /// Makes the folder when missing and writes the lines, flushed to the disk; the
    /// system's reason of a failure, or empty text. A row whose text its line cannot
    /// carry (a line break, a quote before a comma) is named instead, and nothing is
    /// written.
    QString prepare();
    /// Marks the prepared lines, flushed to the disk, as those of the run of token whose
    /// commit comes next (the mark holds the token, which the run records in its
    /// transaction): lines a run left without the mark are of a run stopped before its
    /// commit, which never stood (recoverFiles). The words of a failure, as prepare's.
    QString markCommitting(const QString &token);
    /// Gives the prepared file its name, replacing the file of an earlier run of the
    /// key, and removes its mark; the system's reason of a failure (the lines stay at
    /// preparedPath()).
    QString commit();
    /// Leaves the prepared lines and their mark beside the name when this goes (for
    /// recoverFiles): whether the run that wrote them stands is not known yet.
    void keepPrepared()
    {
        m_file.keepPrepared();
        m_keepMark = true;
    }
    /// Removes the prepared lines and their mark now, kept or not: the run that wrote
    /// them did not stand.
    void discard();

private:
    data::BillKind m_kind;
    data::TaxingBody m_body;
    QString m_district, m_ward, m_key, m_name;
    QByteArray m_content;
    int m_lines = 0;
    QString m_unwritable; ///< the first row whose line would not read back, named
    core::PendingFile m_file;
    QString m_mark; ///< markCommitting()'s file, while it stands
    bool m_keepMark = false;
};

/// The mark of lines prepared at preparedPath (DistributionFile::markCommitting).
QString commitMark(const QString &preparedPath);
/// A new run's token: 128 random bits from the system, as 32 hexadecimal digits.
QString newRunToken();
/// The token a mark holds; empty for a mark without one (an older program's) or one
/// that cannot be read.
QString markToken(const QString &mark);

/// Deletes a distribution file; a missing file or any other failure is ignored.
void removeFile(data::BillKind kind, const QString &district, data::TaxingBody body, const QString &key);

} // namespace distribution
