/*
 * Checks the text of a form's boxes before it goes to columns, and fills boxes with text from
 * elsewhere. storableBoxes runs unstorableBox over the list and, at the first refusal, shows its
 * message and moves the focus. Box labels pass through labelName, so a message names a box without
 * access-key marks or closing colons.
 */
#include "storedtext.h"

#include "controls.h"
#include "dialogs.h"
#include "storabletext.h"

StoredBox::StoredBox(QWidget *control, const Label *caption)
    : box(control), label(labelName(caption ? caption->Caption() : QString()))
{
}

QString StoredBox::labelName(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" shows one ampersand; a single one marks the access key.
        if (caption[i] == u'&') {
            // A pair keeps its second ampersand and steps past it: "A && B:" gives "A & B", while
            // "&Owner:" gives "Owner".
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    // Trimmed on both sides of the colon loop: "Name : " becomes "Name :", then "Name ", then
    // "Name".
    out = out.trimmed();
    while (out.endsWith(u':'))
        out.chop(1);
    return out.trimmed();
}

UnstorableBox unstorableBox(const std::vector<StoredBox> &boxes)
{
    for (const StoredBox &b : boxes) {
        QString text;
        bool lineBreaks = false;
        int width = 0;
        if (const auto *t = qobject_cast<const TextBox *>(b.box)) {
            text = t->Text();
            // A maximum of 32767 or more is passed on as width 0; 32766 still goes as it stands.
            width = t->MaxLength() < 32767 ? t->MaxLength() : 0;
        } else if (const auto *c = qobject_cast<const ComboBox *>(b.box)) {
            text = c->Text();
            width = c->MaxLength();
        } else if (const auto *a = qobject_cast<const TextArea *>(b.box)) {
            text = a->Text();
            lineBreaks = true;
            width = a->MaxLength();
        } else {
            // Null and other kinds of control are passed over, so a refusal carries a real box,
            // which UnstorableBox's bool test relies on.
            continue;
        }
        if (QString reason = core::unstorableTextReason(b.label, text, lineBreaks, width); !reason.isEmpty())
            return {b.box, std::move(reason)};
    }
    return {};
}

bool storableBoxes(const std::vector<StoredBox> &boxes, const QString &title)
{
    const UnstorableBox refused = unstorableBox(boxes);
    if (!refused)
        return true;
    MsgBox(refused.message, mb::Exclamation, title);
    if (refused.box->isEnabled())
        refused.box->setFocus(Qt::OtherFocusReason);
    return false;
}

QString fillBox(TextBox *box, const QString &label, const QString &text, const QString &whose)
{
    box->setText(text);
    const int takes = box->MaxLength();
    // A text of exactly the maximum fits: with 30, the message starts at 31 characters.
    if (text.size() <= takes)
        return {};
    return QStringLiteral("%1: %2 %3 characters are more than the box takes, so only the first %4 were copied. "
                          "Check the box before going on.")
        .arg(StoredBox::labelName(label), whose)
        .arg(text.size())
        .arg(takes);
}
