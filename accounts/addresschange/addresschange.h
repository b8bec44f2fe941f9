#pragma once

// Address changes: the bill looked up with its address rows replayed (never its
// adjustment snapshots), the field checks of the new address, the checks of Accept and
// the one transaction that flags the master row and appends the next address row,
// acting only on the rows as the window read them. No widget here.

#include "billkind.h"
#include "checkedsave.h"
#include "currentbill.h"
#include "dbfwd.h"
#include "rows.h"

#include <QDate>
#include <QStringList>

namespace addresschange {

using data::BillKind;

/// Which key the lookup uses.
enum class Key { BillNo, Control };

/// The master row and, when its CAddrFlag is "A", its address rows in AddrID order.
struct AddressBill
{
    db::Recordset master, addresses;
    data::Integrity integrity = data::Integrity::Ok;
    bool found() const { return !master.eof(); }
    bool changed() const;
    /// The AddrID the next row takes: the last row's plus 1, else 1.
    int nextAddrId() const;
};
/// A bill by its six-character bill number or by its control number as typed.
AddressBill readAddressBill(db::Connection &c, BillKind kind, Key key, const QString &value);

/// What the save checks inside its transaction: what the window showed of the master
/// row (the name and address columns and CAddrFlag) and the address rows there were.
/// Other columns (pay flags, an adjustment's flag) are not the window's.
using AddressStamp = data::RowsShown;
AddressStamp stampOf(BillKind kind, const AddressBill &bill);
AddressStamp currentStamp(db::Connection &c, BillKind kind, const QString &billNo);

enum class Field {
    None,
    Name,
    CoOwner,
    CareOf,
    Addr1,
    Addr2,
    Addr3,
    City,
    State,
    ZipCode,
    ZipCode2,
    Reason,
    Prefix,
    FName,
    MName,
    LName,
    Suffix,
    StreetNumber,
    StreetName
};

struct Refusal
{
    QString message, title;
    Field focus = Field::None;
    bool refused() const { return !message.isEmpty(); }
};

/// The platform's numeric test: digits with an optional sign, decimal point, thousands
/// separators, currency sign or exponent, and blanks around them.
bool readsAsNumber(const QString &text);

/// The checks made on leaving the ZIP code, its extension and the state box; an empty
/// text passes.
Refusal checkZipCode(const QString &text);
Refusal checkZipCode2(const QString &text);
/// The state is one of the list's entries exactly (the list is tbl_States').
Refusal checkState(const QStringList &states, const QString &text);
QStringList stateList(db::Connection &c);

/// The reason after a postal-change tick: " USPS Address Change" appended, trimmed.
QString uspsReason(const QString &reason);

/// A real-estate new address as Accept reads it.
struct REAddress
{
    QString name, coOwner, careOf, addr1, addr2, addr3, city, state, zipCode, zipCode2, reason;
    bool reportable = false, usps = false;
};

/// Accept's checks in order: a name, a city, a reason; the ZIP code, the extension and
/// the state again; then every text within its column.
Refusal checkREAccept(const QStringList &states, const REAddress &a);

/// The ZRAddress row Accept appends.
db::Row reAddressRow(const db::Recordset &master, int addrId, const REAddress &a, const QDate &changeDate);

/// The per-capita name lines and street line are composed from their parts in a work
/// text of this width (data::BuildFullName, data::BuildStreetAddress): every step keeps
/// its first 50 characters.
constexpr int ComposedWidth = 50;

/// A per-capita new address as Accept reads it; name and addr2 are the composed lines.
struct PCAddress
{
    QString prefix, fName, mName, lName, suffix, relationship, name, addr1, streetNumber, streetName, addr2, city,
        state, zipCode, zipCode2, reason;
    bool reportable = false, usps = false;
};
/// The ZIP code check of the per-capita window: an empty code is refused too.
Refusal checkPCZipCode(const QString &text);
/// Accept's checks in order: a name, a city, a state of the list, the ZIP code and
/// extension, a reason; then every text within its column.
Refusal checkPCAccept(const QStringList &states, const PCAddress &a);
db::Row pcAddressRow(const db::Recordset &master, int addrId, const PCAddress &a, const QDate &changeDate);

/// Writes an address change in one transaction: the master's CAddrFlag, then the row,
/// once the bill's rows are found as stamped. Returns the refusal (nothing written)
/// when they are not; the change notice follows the commit.
Refusal writeAddressChange(db::Connection &c, BillKind kind, const db::Row &row, const AddressStamp &stamp);

/// The refusal a save gives when another workstation changed the bill meanwhile.
QString billChangedMessage();

} // namespace addresschange
