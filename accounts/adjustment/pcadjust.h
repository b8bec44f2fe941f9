#pragma once

// The per-capita twin of ACCEPT: its checks in order, and the snapshot and added-bill
// rows. The reading of the bill, the stamp and the writes are shared (adjustsave.h).

#include "adjustsave.h"

#include <optional>

namespace adjustment {

/// The per-capita lines as the messages name them, in line order.
extern const char *const PCLineWords[PCLineCount];

/// The per-capita screen as ACCEPT reads it.
struct PCAcceptEntries
{
    bool adding = false;
    QString reason, occuCode, birthdate;
    std::array<QString, PCLineCount> faces{};
    QString control, name;
};

struct PCAcceptCheck
{
    Refusal refusal;
    /// Once the amount checks passed: the faces with their discount and penalty amounts.
    std::optional<std::array<Triple, PCLineCount>> amounts;
    std::optional<QDate> birthdate; ///< once the checks passed, when one was given
    std::optional<ZeroQuestion> zeroTotal;
};
/// The checks of ACCEPT in order: a reason, a status code, a readable birth date, each
/// amount numeric and not below zero, the amounts computed; for an added bill a control
/// number of six characters, a name, a control number not on file and the zero-total
/// question.
PCAcceptCheck checkPCAccept(db::Connection &c, const PCRates &rates, const PCAcceptEntries &in);

/// The grand total of six faces.
Money pcTotal(const std::array<Triple, PCLineCount> &amounts);

/// Everything a per-capita save writes.
struct PCBillWrite
{
    QString control, billNo;
    int adjNo = 0;
    QString name, prefix, lName, fName, mName, suffix, relationship;
    QString addr1, addr2, streetNumber, streetName, city, state, zipCode, zipCode2;
    QString occuCode, occuDesc, occuValue;
    std::optional<QDate> birthdate; ///< no Birthdate column is written without one
    std::array<Triple, PCLineCount> amounts{};
    QString reason;
    QDate adjDate;
};
db::Row pcSnapshotRow(const PCBillWrite &w);
/// The master row of an added bill: its empty text columns one space, a blank occupation
/// value 0.
db::Row pcAddedMasterRow(const PCBillWrite &entered, const data::DistrictContext &district);

} // namespace adjustment
