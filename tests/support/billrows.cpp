/*
 * Fills test rows by setting columns by name, where the last value set stands. setPaidBill() lays
 * down the plain bill first, and a test then puts unpaidBill(), instalmentBill() or its own values
 * over it with setValues(). The order matters: setPaidBill() run afterwards would put the flags
 * and amounts back.
 */
#include "billrows.h"

namespace test {

void setValues(db::Row &row, Values values)
{
    for (const auto &[col, v] : values)
        row.set(QString::fromUtf8(col), v);
}

void setValues(db::Row &row, const ValueList &values)
{
    for (const auto &[col, v] : values)
        row.set(QString::fromUtf8(col), v);
}

void setZeroAmounts(db::Row &row, data::BillKind kind)
{
    for (const QString &col : data::info(kind).amountColumns)
        row.set(col, 0.0);
    for (const QString &col : data::info(kind).instalmentColumns)
        row.set(col, 0.0);
}

void setPaidBill(db::Row &row, data::BillKind kind)
{
    setValues(row, {{"AdjFlag", QStringLiteral(" ")}, {"CAddrFlag", QStringLiteral(" ")}});
    if (kind == data::BillKind::RealEstate)
        setValues(
            row,
            {{"Pay1Flag", QStringLiteral(" ")}, {"Pay2Flag", QStringLiteral(" ")}, {"Pay3Flag", QStringLiteral(" ")}});
    setValues(
        row, {{"CPayFlag", QStringLiteral("D")}, {"TPayFlag", QStringLiteral("D")}, {"SPayFlag", QStringLiteral("D")}});
    setZeroAmounts(row, kind);
}

const ValueList &unpaidBill()
{
    // A P column is its face plus 10%: School 1234.5 gives PSchool 1357.95, and Sch1Face 0.5 gives
    // PSch1Face 0.55.
    static const ValueList values{
        {"CPayFlag", QStringLiteral(" ")},
        {"TPayFlag", QStringLiteral(" ")},
        {"SPayFlag", QStringLiteral(" ")},
        {"County", 100.0},
        {"PCounty", 110.0},
        {"C1Face", 10.0},
        {"PC1Face", 11.0},
        {"C2Face", 5.0},
        {"PC2Face", 5.5},
        {"Twp", 50.0},
        {"PTwp", 55.0},
        {"S1Face", 7.0},
        {"PS1Face", 7.7},
        {"School", 1234.5},
        {"PSchool", 1357.95},
        {"Sch1Face", 0.5},
        {"PSch1Face", 0.55},
    };
    return values;
}

const ValueList &instalmentBill()
{
    // The three payments add up to School, 3 x 100 = 300, and the open ones owe 110 with penalty.
    // CPayFlag and TPayFlag are not in the list, so the row keeps what it had.
    static const ValueList values{
        {"SPayFlag", QStringLiteral("I")},
        {"Pay1Flag", QStringLiteral("F")},
        {"School", 300.0},
        {"Payment1", 100.0},
        {"Payment2", 100.0},
        {"Payment3", 100.0},
        {"PenPayment2", 110.0},
        {"PenPayment3", 110.0},
    };
    return values;
}

} // namespace test
