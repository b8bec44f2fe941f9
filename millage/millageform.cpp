/*
 * Gives the millage windows their common behaviour: tracking of the active window, refusals, save
 * completion, date frames and Print Screen. Focus and subwindow signals both end in noteWindow,
 * which sets m_away; activationCounts reads that flag and clears it. The date helpers pass around
 * one array of seven boxes whose order must match millage::BillingDates. Other boxes are reached
 * by object name, so the names given while building a form are the ones refusals look up.
 */
#include "millageform.h"

#include "builder.h"
#include "dialogs.h"
#include "frmMessage.h"
#include "printers.h"
#include "screenprint.h"
#include "selectprinter.h"
#include "session.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

MillageForm::MillageForm()
{
    // Whether the collector went to another window since the last activation: the
    // wait box and message boxes come and go without counting.
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { noteWindow(now); });
    // Without a document area the focus signal alone does the watching.
    if (QMdiArea *area = Form::documentArea())
        m_areaWatch = connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            // Qt sends null when no subwindow is active, which does not mean that another one was
            // visited.
            if (w)
                noteWindow(w->widget());
        });
}

MillageForm::~MillageForm()
{
    // The widget's own destruction moves the focus; by then this is no MillageForm.
    disconnect(m_focusWatch);
    disconnect(m_areaWatch);
}

void MillageForm::noteWindow(QWidget *now)
{
    // The nearest Form above the widget decides and the walk stops there. A null widget, as when
    // the focus leaves the program, runs no step and leaves m_away as it was.
    for (QWidget *w = now; w; w = w->parentWidget()) {
        if (auto *f = qobject_cast<Form *>(w)) {
            if (f != this && !qobject_cast<frmMessage *>(f))
                m_away = true;
            return;
        }
    }
}

bool MillageForm::activationCounts()
{
    // Asking uses the answer up: m_away is cleared below, so a second call for the same activation
    // gives false. Call this once per activation and keep the result.
    const bool counts = !m_activatedOnce || m_away;
    m_activatedOnce = true;
    m_away = false;
    return counts;
}

void MillageForm::watchButtonPresses(std::initializer_list<CommandButton *> buttons)
{
    for (CommandButton *b : buttons) {
        b->MouseDown = [this] { ButtonPressed = true; };
        // The release comes before Click, as MouseUp does; a press that ends outside
        // the button releases it too.
        connect(b, &QPushButton::released, this, [this] { ButtonPressed = false; });
    }
}

void MillageForm::focusControl(const QString &name)
{
    if (name.isEmpty())
        return;
    // The search covers all descendants; a name that matches none leaves the focus alone.
    if (auto *w = findChild<QWidget *>(name))
        w->setFocus(Qt::OtherFocusReason);
}

void MillageForm::showRefusal(const millage::Refusal &r)
{
    MsgBox(r.message, mb::Exclamation, r.title);
    focusControl(r.focus);
}

void MillageForm::finishSave(const millage::Saved &saved, bool *newRow, db::Recordset *shown)
{
    // A refused save leaves newRow and shown untouched, so the next Accept is checked against the
    // same row as this one.
    if (!saved.ok()) {
        showRefusal(saved.refusal);
        return;
    }
    if (newRow)
        *newRow = false;
    if (shown)
        *shown = saved.row;
    LoadDistrictContext();
    MsgBox(saved.message, mb::OKOnly, millage::SaveTitle);
}

void MillageForm::setBox(const QString &name, const QString &text)
{
    if (auto *box = findChild<TextBox *>(name))
        box->setText(text);
}

void MillageForm::setBoxes(const std::vector<std::pair<QString, QString>> &boxes)
{
    for (const auto &[name, text] : boxes)
        setBox(name, text);
}

MillageForm::DateBoxes MillageForm::buildDateFrame(Frame *frame, const QString &prefix, CommandButton *&calc,
                                                   const char *calcName)
{
    struct Row
    {
        const char *name;
        const char16_t *caption, *tip;
    };
    static const Row rows[7] = {
        {"MailDate", u"Mail Date:", u"Enter Billing Date"},
        {"DiscDate", u"Last Day Of Discount:", u"Enter Discount Date"},
        {"FaceDate1", u"First Day Of Face:", u"Enter First Face Date"},
        {"FaceDate2", u"Last Day Of Face:", u"Enter Last Face Date"},
        {"PenDate", u"First Day Of Penalty:", u"Enter Penalty Date"},
        {"LastDate", u"Last Day To Pay:", u"Enter Tax ClaimDdate"},
        {"TaxDate", u"Tax Claim Date:", u"Enter Tax ClaimDdate"},
    };
    DateBoxes boxes{};
    for (size_t i = 0; i < 7; ++i) {
        // The first box is at 300 and the last at 300 + 6 * 375 = 2550; it ends at 2865, above the
        // button at 3000.
        const double top = 300 + 375.0 * double(i);
        // With the prefix "PC" the first row gives lblPCMailDate and txtPCMailDate.
        const QString name = prefix + QString::fromLatin1(rows[i].name);
        make<Label>(frame, QStringLiteral("lbl") + name).caption(rows[i].caption).right().at(60, top + 30, 1755, 255);
        boxes[i] =
            make<TextBox>(frame, QStringLiteral("txt") + name).maxLength(10).tip(rows[i].tip).at(1920, top, 975, 315);
    }
    calc = make<CommandButton>(frame, calcName).caption(u"Figure Dates On Mail Date").at(300, 3000, 2415, 375);
    return boxes;
}

void MillageForm::deselect(OptionButton *a, OptionButton *b)
{
    for (OptionButton *o : {a, b}) {
        // A button of an exclusive pair cannot be unticked while it is the ticked one.
        const bool exclusive = o->autoExclusive();
        o->setAutoExclusive(false);
        o->setValue(false);
        o->setAutoExclusive(exclusive);
    }
}

void MillageForm::selectByLetter(const QString &letter, OptionButton *early, OptionButton *late)
{
    // The comparison is exact: "e" or an empty text selects nothing and clears nothing, so a pair
    // that must end up blank needs deselect first.
    if (letter == QLatin1String("E"))
        early->setValue(true);
    else if (letter == QLatin1String("L"))
        late->setValue(true);
}

millage::BillingDates MillageForm::readDates(const DateBoxes &b)
{
    // Matched by position: a different order in the struct or in the frame's rows would still
    // compile but put dates into the wrong fields.
    return {b[0]->Text(), b[1]->Text(), b[2]->Text(), b[3]->Text(), b[4]->Text(), b[5]->Text(), b[6]->Text()};
}

void MillageForm::figureDates(const DateBoxes &b, const QString &invalidMessage)
{
    const std::optional<millage::BillingDates> d = millage::figureDates(b[0]->Text());
    if (!d) {
        MsgBox(invalidMessage, mb::Exclamation, millage::DatesTitle);
        b[0]->setFocus(Qt::OtherFocusReason);
        return;
    }
    // In the calculator's order: mail, first day of face, discount, penalty, last day of face.
    b[0]->setText(d->mail);
    b[2]->setText(d->face1);
    b[1]->setText(d->disc);
    b[4]->setText(d->pen);
    b[3]->setText(d->face2);
    b[5]->setText(d->last);
    b[6]->setText(d->tax);
}

void MillageForm::printScreen(bool legalPaper)
{
    // The mouse release has already lowered the flag when Click runs, so it is raised again here,
    // up to whichever return ends the method.
    ButtonPressedGuard pressed(ButtonPressed);
    if (!SelectAssignedPrinter(QStringLiteral("Letter"), millage::NoLetterPrinter))
        return;
    DrawingSurface &printer = print::currentPrinter();
    printer.setOrientation(PageOrientation::Landscape);
    // Without legal paper the printer's paper size is left as it stands.
    if (legalPaper)
        printer.setPaperSize(Paper::Legal);
    print::printScreen(*this);
}
