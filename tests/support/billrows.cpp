#include "billrows.h"

namespace test {

void setValues(db::Row &row, Values values)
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

} // namespace test
