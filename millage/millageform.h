#pragma once

// What the three millage windows share on the window side: the button-press flag that
// silences the year lookup while Clear Screen, Exit or Print Screen is pressed with the
// mouse, the activation that counts (the first one, and each return from another
// window of the program, never the form's own wait box or message boxes), refusals
// with their focus, the calculator on a frame's boxes and Print Screen.

#include "controls.h"
#include "form.h"
#include "millage.h"

#include <array>
#include <initializer_list>

class MillageForm : public Form
{
    Q_OBJECT
public:
    /// On from a mouse press on Clear Screen, Exit or Print Screen to its release, and
    /// during the whole of Print Screen: the year lookup does nothing meanwhile.
    bool ButtonPressed = false;

    /// The seven date boxes of a billing frame, in the frame's order (mail, discount,
    /// first and last day of face, penalty, last day to pay, tax claim).
    using DateBoxes = std::array<TextBox *, 7>;

protected:
    MillageForm();
    ~MillageForm() override;

    /// MouseDown of these buttons raises ButtonPressed, their release lowers it.
    void watchButtonPresses(std::initializer_list<CommandButton *> buttons);
    /// True for the first activation and for each return from another window; false
    /// for an activation the form's own boxes caused.
    bool activationCounts();

    /// Shows a refusal (exclamation icon) and moves the focus to its box.
    void showRefusal(const millage::Refusal &r);
    /// After a save: its refusal; or the row marked as on file (so a further Accept
    /// changes it and never inserts a second) and taken as shown (what that Accept is
    /// checked against), the district context read again for every rule and window from
    /// now on, and the completion message.
    void finishSave(const millage::Saved &saved, bool *newRow = nullptr, db::Recordset *shown = nullptr);
    /// Gives a control of the form, named as its design names it, the focus.
    void focusControl(const QString &name);
    /// Sets boxes by control name.
    void setBoxes(const std::vector<std::pair<QString, QString>> &boxes);
    void setBox(const QString &name, const QString &text);

    /// Builds a billing frame's seven labelled date boxes (named txt + prefix + MailDate
    /// and so on, at most 10 characters) and its "Figure Dates On Mail Date" button.
    DateBoxes buildDateFrame(Frame *frame, const QString &prefix, CommandButton *&calc, const char *calcName);
    /// Deselects both buttons of an option pair.
    static void deselect(OptionButton *a, OptionButton *b);
    /// Selects the early or late button of a pair by a stored letter; any other letter
    /// leaves both as they are.
    static void selectByLetter(const QString &letter, OptionButton *early, OptionButton *late);

    static millage::BillingDates readDates(const DateBoxes &boxes);
    /// The calculator on a frame: its boxes figured from the mail date, or the form's
    /// own message when the mail date is no date (no box changes, the focus on it).
    void figureDates(const DateBoxes &boxes, const QString &invalidMessage);

    /// Print Screen: the form's image on the letter printer, landscape, on legal paper
    /// when asked; "There is currently no LETTER printer assigned." without one.
    void printScreen(bool legalPaper);

private:
    void noteWindow(QWidget *now);
    bool m_activatedOnce = false;
    bool m_away = false; ///< another window of the program was active since the last activation
    /// Cut before the widget goes: its destruction moves the focus.
    QMetaObject::Connection m_focusWatch, m_areaWatch;
};
