#pragma once

// The fields of the master, snapshot and district rows that the receive-payment rules
// read, shared by the files of those rules (amounts, entry checks, the write). Not
// part of the interface: receivepayment.h is.

#include "rows.h"
#include "money.h"

#include <QDate>
#include <QString>
#include <QStringView>

namespace payments::fields {

inline core::Money money(const db::Recordset &row, QStringView column)
{
    return row.field(column).toMoney(); // null counts as 0
}

inline QDate date(const db::Recordset &row, QStringView column)
{
    return row.eof() ? QDate() : row.field(column).toDate();
}

inline const QString Blank = QStringLiteral(" ");

inline constexpr const char16_t *InstFlagNames[3] = {u"Pay1Flag", u"Pay2Flag", u"Pay3Flag"};
inline constexpr const char16_t *InstFaceNames[3] = {u"Payment1", u"Payment2", u"Payment3"};
inline constexpr const char16_t *InstPenaltyNames[3] = {u"PenPayment1", u"PenPayment2", u"PenPayment3"};

} // namespace payments::fields
