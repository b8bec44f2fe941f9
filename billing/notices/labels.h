#pragma once

// Three-across mailing labels of both kinds: sheets of thirty places, three across and
// ten down, filled row by row from any place of the first sheet; one label a bill in
// bill-number order from a start bill, for every taxpayer or only those who owe. The
// run only reads the database.
//
//     const notices::LabelCheck check = notices::checkLabelInput(labels, start); // the window's refusal
//     const report::Pages pages = notices::labelPages(c, kind, options);
//     report::PageFrame frame(printer, notices::labelSetup());
//     frame.beginDocument();
//     const report::DrawEnd end = pages.draw(frame); // Ok, or the bill whose history is missing
//     frame.endDocument();

#include "billkind.h"
#include "dbfwd.h"
#include "money.h"
#include "noticerun.h"
#include "pageframe.h"
#include "reportpages.h"

#include <QString>

#include <functional>

class DrawingSurface;

namespace notices {

/// The largest starting label: a run counts its label places, empty ones included, in
/// 16 bits.
inline constexpr long long MaxStartLabel = 32767;

/// The two number boxes, checked in the window's order; the numbers are whole (halves
/// to even). A starting label above MaxStartLabel is refused.
struct LabelCheck
{
    enum class Field { None, NumberOfLabels, StartLabel };
    QString message, title; ///< empty message: both passed
    Field focus = Field::None;
    long long labels = 0;
    long long startLabel = 0;
    bool refused() const { return !message.isEmpty(); }
};
LabelCheck checkLabelInput(const QString &numberOfLabels, const QString &startLabel);

/// The start bill box right-justified in six characters (an empty box gives six blanks).
QString labelStartBill(const QString &typed);

/// The label places of a run. Columns at X 100, 4050 and 8000; rows from Y 600 down by
/// 1450; a new page before the first place of every sheet after the first.
class LabelSheet
{
public:
    /// Takes the next place and puts the pen at the top of its row.
    void take(DrawingSurface &printer);
    /// X of the place taken last.
    double left() const { return m_left; }
    long long placesUsed() const { return m_places; }

private:
    int m_column = 0;
    long long m_places = 0;
    double m_rowTop = 0;
    double m_left = 0;
};

/// The next place with the bill's label from its address row: real estate an empty
/// line, the name, the co-owner, two address lines and the city line; per capita two
/// empty lines, the name, two address lines and the city line. Blank lines are left
/// out and made up at the foot, so every label ends on its sixth line.
void PrintLabel(DrawingSurface &printer, LabelSheet &sheet, data::BillKind kind, const db::Recordset &addressRow);
/// The next place left empty.
void SkipLabel(DrawingSurface &printer, LabelSheet &sheet);

/// What a bill owes for the unpaid test: each body with a blank pay flag and a face sum
/// above 0 (real estate: a school paid by instalments counts its unpaid instalments).
/// Flags from the master row, amounts from the amount row.
core::Money realEstateLabelOwed(const db::Recordset &master, const db::Recordset &amounts);
core::Money perCapitaLabelOwed(const db::Recordset &master, const db::Recordset &amounts);

/// The bills of a label run from the start bill: every one, or only those with a blank
/// pay flag; without the exempt bills unless printExempts. Their numbers (a statement
/// ending in its WHERE clause: the run reads them in BillNo order a block at a time).
Selection labelSelection(data::BillKind kind, const QString &startBill, bool unpaidOnly, bool printExempts);

struct LabelOptions
{
    QString startBill; ///< six characters (labelStartBill)
    long long labels = 0;
    long long startLabel = 1;
    bool unpaidOnly = false;
    bool printExempts = false;
    /// Hears the labels printed so far: 0 as the run starts, then after each label.
    std::function<void(long long printed)> progress;
};

/// The labels' document: letter paper, portrait, Arial 9.
report::PageSetup labelSetup();

/// The message of a run that laid out every label it had to: "N Labels Printed.", under
/// LabelsPrintedTitle.
QString labelsPrintedMessage(long long printed);
inline constexpr QStringView LabelsPrintedTitle = u"Print Labels";

/// The run, for its window: refused never (the window's checkLabelInput refuses); the
/// pages, measured from the paper's corner, with the places before the start label left
/// empty and a label for each selected bill (with the unpaid choice, each that owes)
/// read as of one moment, a block at a time, until the number of labels is reached (the
/// first label prints whatever the number). They end Ok, or at a bill whose history is
/// missing with its fault, the labels laid out before it kept.
report::Pages labelPages(db::Connection &c, data::BillKind kind, const LabelOptions &options);

} // namespace notices
