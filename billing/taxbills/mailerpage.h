#pragma once

// The mailing-address page that may open a bill's set, and on real-estate pages the
// upside-down relief notice and accessibility line under it.

#include "billstate.h"

#include <QString>

class DrawingSurface;
namespace db {
class Recordset;
}

namespace taxbills {

/// The per-capita addressee name: the non-empty parts of the address row (Prefix,
/// FName, MName, LName, Suffix), each trimmed, joined by single blanks, cut after 50
/// characters and trimmed again, in capitals. A null part counts as empty.
QString BuildFullName(const db::Recordset &addressRow);

/// The mark line at the top of the mailer page: the full control number, the kind mark
/// and the bill number; in ZIP-code order two blanks and the mailer sequence; on a late
/// real-estate bill whose HFFlag is "A", "  H/F".
QString MailerMarkLine(const BillRunState &state);

/// The mailer page of the bill state.masterRows is on: mark line, return address,
/// service line, title, addressee and postage box. Starts and ends no page; leaves the
/// surface at Arial 9, not bold, line width 5. On per-capita bills it sets
/// state.fullName.
void PrintMailerPage(DrawingSurface &printer, BillRunState &state);

/// The relief notice upside down in its frame from state.copyTop to 12490, then the
/// accessibility line.
void PrintReliefNotice(DrawingSurface &printer, BillRunState &state);
/// The accessibility line upside down in its frame from 9250 to 9700.
void PrintAccessibilityLine(DrawingSurface &printer, BillRunState &state);

} // namespace taxbills
