#include "runs.h"

#include "changenotice.h"
#include "conventions.h"
#include "dates.h"

#include <QDir>

#include <stdexcept>

namespace distribution {

using data::BillKind;
using data::TaxingBody;

QString bodyName(TaxingBody body)
{
    switch (body) {
    case TaxingBody::County: return QStringLiteral("County");
    case TaxingBody::Municipality: return QStringLiteral("Twp/Boro/City");
    case TaxingBody::School: return QStringLiteral("School");
    }
    return {};
}

QString bodyWord(TaxingBody body)
{
    switch (body) {
    case TaxingBody::County: return QStringLiteral("COUNTY");
    case TaxingBody::Municipality: return QStringLiteral("TOWNSHIP/BOROUGH/CITY");
    case TaxingBody::School: return QStringLiteral("SCHOOL");
    }
    return {};
}

namespace {

QString payFlagColumn(TaxingBody body)
{
    return data::ctsCode(body) + QStringLiteral("PayFlag");
}

QString keyColumn(TaxingBody body)
{
    return data::ctsCode(body) + QStringLiteral("DisbNum");
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool nonZero(const db::Recordset &row, const char16_t *column)
{
    return row.field(column).toDouble() != 0.0; // a null rate counts as 0
}

/// The columns a body's run reads from a receipt or void row.
QStringList selectedColumns(BillKind kind, TaxingBody body)
{
    const data::KindInfo &k = data::info(kind);
    QStringList cols{QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                     QStringLiteral("Recnum"), QStringLiteral("Name")};
    if (kind == BillKind::RealEstate)
        cols << QStringLiteral("Map");
    for (const data::LevyLine &l : k.levyLines)
        if (l.body == body)
            cols << l.face << l.discount << l.penalty;
    cols << payFlagColumn(body);
    if (body == TaxingBody::School)
        cols << k.instalmentFlags << k.instalmentColumns;
    return cols;
}

/// Per capita never makes an empty distribution, so its re-run of the last number
/// with nothing new is the way to write that number's file again.
bool rewritesFileOfDeclinedRerun(BillKind kind)
{
    return kind == BillKind::PerCapita;
}

/// The insert of distribution rows into one table, prepared on its first row.
class RowInserter
{
public:
    RowInserter(db::Connection &c, QString table) : m_c(c), m_table(std::move(table)) {}
    void insert(const db::Row &row)
    {
        if (!m_statement) {
            QStringList marks;
            for (qsizetype i = 0; i < row.columns.size(); ++i)
                marks << QStringLiteral("?");
            m_statement.emplace(m_c.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(m_table, row.columns.join(QStringLiteral(", ")),
                                                     marks.join(QStringLiteral(", ")))));
        }
        m_statement->execute(row.values);
    }

private:
    db::Connection &m_c;
    QString m_table;
    std::optional<db::PreparedStatement> m_statement;
};

} // namespace

Setup loadSetup(const data::DistrictContext &district, BillKind kind)
{
    Setup s;
    if (district.collectorDistrict.eof()) {
        s.missing = QStringLiteral("The collector's district is missing from tbl_District.");
        return s;
    }
    s.district = district.district;
    s.ward = district.ward;
    const db::Recordset &county = district.countyRow;
    const db::Recordset &row = district.districtRow;
    if (county.eof()) {
        s.missing = QStringLiteral("The county row (district 00, ward 0) is missing from Millfile.");
        return s;
    }
    if (row.eof()) {
        s.missing = QStringLiteral("The row of district %1, ward %2 is missing from Millfile.").arg(s.district, s.ward);
        return s;
    }
    s.taxYear = row.field(u"TaxYear").toString();

    if (kind == BillKind::RealEstate) {
        // The first three special taxes: the slots of the receipt.
        bool special = false;
        db::Recordset specials = district.specials;
        int taken = 0;
        for (specials.moveFirst(); !specials.eof() && taken < 3; specials.moveNext(), ++taken)
            special = special || specials.field(u"Mill").toDouble() != 0.0;
        s.offered[size_t(TaxingBody::County)] = nonZero(county, u"SMR") || nonZero(county, u"S1MR")
                                                || nonZero(row, u"LMR");
        s.offered[size_t(TaxingBody::Municipality)] = nonZero(row, u"TMR") || special;
        s.offered[size_t(TaxingBody::School)] = nonZero(row, u"SMR")
                                                || !row.field(u"S1TaxName").toString().trimmed().isEmpty();
    } else {
        s.offered[size_t(TaxingBody::County)] = nonZero(county, u"SPC") || nonZero(county, u"SMO");
        s.offered[size_t(TaxingBody::Municipality)] = nonZero(row, u"TPC") || nonZero(row, u"TMO");
        s.offered[size_t(TaxingBody::School)] = nonZero(row, u"SPC") || nonZero(row, u"SMO");
    }
    return s;
}

std::optional<LastDistribution> lastDistribution(db::Connection &c, BillKind kind, TaxingBody body)
{
    const db::Recordset r = c.query(QStringLiteral("SELECT Disbnum, DisbDate FROM tbl_DisbDates "
                                                   "WHERE CTS = ? AND DisbType = ? ORDER BY Disbnum DESC LIMIT 1"),
                                    {data::ctsCode(body), data::info(kind).disbType});
    if (r.eof())
        return std::nullopt;
    return LastDistribution{int(r.field(0).toInt()), r.field(1).toDate()};
}

QString proposedNumber(const std::optional<LastDistribution> &last)
{
    if (!last)
        return twoDigits(1);
    if (last->number >= data::MaxDistributionNumber)
        return {};
    return twoDigits(last->number + 1);
}

QString receiptCutOff(const QDate &date)
{
    return core::compactDate(date) + QStringLiteral("9999");
}

BodyCheck checkBody(TaxingBody body, const BodyBoxes &boxes)
{
    BodyCheck r;
    r.date = boxes.date;
    r.number = boxes.number;
    const QString name = bodyName(body);
    const auto refuse = [&](const QString &message, const QString &title, BodyCheck::Focus focus) {
        r.message = message;
        r.title = title;
        r.focus = focus;
        return r;
    };
    const QString dateTitle = QStringLiteral("Enter Distribution Date");
    const QString numberTitle = QStringLiteral("Enter Distribution Number");

    const std::optional<QDate> date = core::parseDate(boxes.date);
    if (!date)
        return refuse(name + QStringLiteral(" Distribution Date Must Be A Valid Date"), dateTitle,
                      BodyCheck::Focus::Date);
    r.date = core::shortDate(*date);
    if (!boxes.lastDate.trimmed().isEmpty()) {
        const std::optional<QDate> lastDate = core::parseDate(boxes.lastDate);
        if (lastDate && *lastDate > *date)
            return refuse(name + QStringLiteral(" Distribution Date Must Later Than Previous Distribution Date"),
                          dateTitle, BodyCheck::Focus::Date);
    }

    bool numeric = false;
    const int n = boxes.number.trimmed().toInt(&numeric);
    const QString lastText = boxes.lastNumber.trimmed();
    bool lastNumeric = false;
    const int last = lastText.toInt(&lastNumeric);
    // Number 99 is the last a key can carry: a 100th would repeat distribution 10's key.
    if (lastNumeric && last >= data::MaxDistributionNumber && !(numeric && n == last))
        return refuse(QStringLiteral("%1 Distribution Number Cannot Be More Than %2. Distribution %2 is the last "
                                     "%1 distribution that can be made; it may only be run again.")
                          .arg(name)
                          .arg(data::MaxDistributionNumber),
                      numberTitle, BodyCheck::Focus::Number);
    const QString invalid = QStringLiteral("Invalid ") + name + QStringLiteral(" Distribution Number");
    if (!numeric)
        return refuse(invalid, numberTitle, BodyCheck::Focus::Number);
    r.number = twoDigits(n);
    if (!lastText.isEmpty()) {
        if (n < 1 || !(n == last || n == last + 1))
            return refuse(invalid, numberTitle, BodyCheck::Focus::Number);
    } else if (n != 1) {
        return refuse(QStringLiteral("First ") + name + QStringLiteral(" Distribution Number Must Be 1"),
                      numberTitle, BodyCheck::Focus::Number);
    }
    return r;
}

RunResult runBody(db::Connection &c, const Setup &setup, const RunRequest &request, const RunHooks &hooks)
{
    const data::KindInfo &k = data::info(request.kind);
    const TaxingBody body = request.body;
    const QString name = bodyName(body);
    if (request.number < 1 || request.number > data::MaxDistributionNumber)
        throw std::invalid_argument(QStringLiteral("%1 distribution number %2 cannot be made: distribution "
                                                   "numbers run from 1 to %3.")
                                        .arg(name)
                                        .arg(request.number)
                                        .arg(data::MaxDistributionNumber)
                                        .toStdString());
    if (!request.date.isValid())
        throw std::invalid_argument(QStringLiteral("The %1 distribution date is not a date.").arg(name).toStdString());

    RunResult result;
    result.key = data::DistributionKey(setup.taxYear, request.number);
    const QString key = result.key;
    const QString keyCol = keyColumn(body);
    const QString flagCol = payFlagColumn(body);
    bool rerun = false;
    {
        db::Transaction tx(c);
        const std::optional<LastDistribution> last = lastDistribution(c, request.kind, body);
        rerun = last && last->number == request.number;
        const bool next = last ? request.number == last->number + 1 : request.number == 1;
        if (!rerun && !next)
            throw std::invalid_argument(QStringLiteral("%1 distribution number %2 is neither the last %1 "
                                                       "distribution nor the next one.")
                                            .arg(name, twoDigits(request.number))
                                            .toStdString());
        if (last && last->date.isValid() && request.date < last->date)
            throw std::invalid_argument(QStringLiteral("The %1 distribution date is before the last %1 "
                                                       "distribution's date.")
                                            .arg(name)
                                            .toStdString());

        // Not yet distributed means a blank key; a null flag or key fails its test.
        const QString cols = selectedColumns(request.kind, body).join(QStringLiteral(", "));
        const QString undistributed = QStringLiteral("TRIM(%1) <> ? AND TRIM(%2) = ? ORDER BY Recnum").arg(flagCol, keyCol);
        const QString cutOff = receiptCutOff(request.date);
        db::Recordset receipts =
            c.query(QStringLiteral("SELECT %1 FROM %2 WHERE Recnum <= ? AND ").arg(cols, k.receipt) + undistributed,
                    {cutOff, QString(), QString()});
        // Real-estate voids count by their void date, per-capita voids by their receipt's entry date.
        db::Recordset voids =
            request.kind == BillKind::RealEstate
                ? c.query(QStringLiteral("SELECT %1 FROM %2 WHERE VDate <= ? AND ").arg(cols, k.voidReceipt)
                              + undistributed,
                          {request.date, QString(), QString()})
                : c.query(QStringLiteral("SELECT %1 FROM %2 WHERE Recnum <= ? AND ").arg(cols, k.voidReceipt)
                              + undistributed,
                          {cutOff, QString(), QString()});

        if (receipts.recordCount() == 0 && voids.recordCount() == 0
            && !(hooks.distributeEmpty && hooks.distributeEmpty())) {
            result.distributed = false;
        } else {
            RowInserter receiptRows(c, k.distribution), voidRows(c, k.voidDistribution);
            db::PreparedStatement stampReceipt =
                c.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE Recnum = ?").arg(k.receipt, keyCol));
            db::PreparedStatement stampVoid =
                c.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE Recnum = ?").arg(k.voidReceipt, keyCol));
            const auto distribute = [&](db::Recordset &rows, RowInserter &inserter, db::PreparedStatement &stamp,
                                        bool isVoid) {
                for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
                    const QString recnum = rows.field(u"Recnum").toString();
                    if (hooks.progress)
                        hooks.progress(recnum, isVoid);
                    inserter.insert(data::DistributionRow(request.kind, body, rows, key));
                    stamp.execute({key, recnum});
                }
            };
            distribute(receipts, receiptRows, stampReceipt, false);
            distribute(voids, voidRows, stampVoid, true);
            if (rerun)
                c.execute(QStringLiteral("UPDATE tbl_DisbDates SET DisbDate = ? WHERE Disbnum = ? AND CTS = ? "
                                         "AND DisbType = ?"),
                          {request.date, request.number, data::ctsCode(body), k.disbType});
            else
                c.execute(QStringLiteral("INSERT INTO tbl_DisbDates (Disbnum, DisbDate, CTS, DisbType) "
                                         "VALUES (?, ?, ?, ?)"),
                          {request.number, request.date, data::ctsCode(body), k.disbType});
            data::notifyChange(c, {data::Change::What::Distribution, request.kind, {}, {}});
            tx.commit();
            result.distributed = true;
            result.receipts = receipts.recordCount();
            result.voids = voids.recordCount();
        }
    }
    if (result.distributed || (rerun && rewritesFileOfDeclinedRerun(request.kind)))
        result.file = writeFile(c, request.kind, body, setup.district, setup.ward, key);
    return result;
}

QString fileFailureMessage(TaxingBody body, int number, const FileResult &file)
{
    return QStringLiteral("%1 distribution %2 has been made and recorded, but its distribution file could not "
                          "be written:\n%3\n%4\n\nTo write the file, distribute %1 receipts again with "
                          "distribution number %2.")
        .arg(bodyName(body), twoDigits(number), QDir::toNativeSeparators(file.path), file.error);
}

void reverse(db::Connection &c, const Setup &setup, BillKind kind, const QList<Reversal> &reversals)
{
    const data::KindInfo &k = data::info(kind);
    {
        db::Transaction tx(c);
        for (const Reversal &r : reversals) {
            const std::optional<LastDistribution> last = lastDistribution(c, kind, r.body);
            if (!last || last->number != r.number)
                throw std::invalid_argument(QStringLiteral("%1 distribution %2 is not the last %1 distribution.")
                                                .arg(bodyName(r.body), twoDigits(r.number))
                                                .toStdString());
            const QString key = data::DistributionKey(setup.taxYear, r.number);
            const QString keyCol = keyColumn(r.body);
            for (const QString &table : {k.distribution, k.voidDistribution})
                c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyCol), {key});
            for (const QString &table : {k.receipt, k.voidReceipt})
                c.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, keyCol),
                          {data::blankDistributionKey(), key});
            c.execute(QStringLiteral("DELETE FROM tbl_DisbDates WHERE Disbnum = ? AND CTS = ? AND DisbType = ?"),
                      {r.number, data::ctsCode(r.body), k.disbType});
        }
        data::notifyChange(c, {data::Change::What::Distribution, kind, {}, {}});
        tx.commit();
    }
    for (const Reversal &r : reversals)
        removeFile(kind, setup.district, r.body, data::DistributionKey(setup.taxYear, r.number));
}

} // namespace distribution
