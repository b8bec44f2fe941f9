#pragma once

#include "quotedfield.h"

#include <QString>
#include <QStringView>

namespace core {

/// Where a text holds a character the database cannot keep, or -1: a NUL or another
/// control character, or half of a surrogate pair standing alone (a broken paste, which
/// the drivers write as "?"). Tab, line feed and carriage return pass where lineBreaks
/// allows them (a multi-line box; the database layer lets them through), and nowhere
/// else. The trap: one driver cuts a text at a NUL on the way in, the other on the way out.
inline qsizetype unstorableCharacter(QStringView text, bool lineBreaks)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (ch.isSurrogate())
            return i;
        if (ch.category() != QChar::Other_Control)
            continue;
        if (lineBreaks && (ch == u'\t' || ch == u'\n' || ch == u'\r'))
            continue;
        return i;
    }
    return -1;
}

/// A text's length as the engines count it: characters, not UTF-16 units.
inline qsizetype characterCount(QStringView text)
{
    qsizetype n = 0;
    for (const QChar ch : text)
        n += ch.isLowSurrogate() ? 0 : 1;
    return n;
}

/// Why a box's text cannot be stored, in the words a window shows, naming the box by
/// its label ("Address 1: ..."): a line break where the box has one line (lineBreaks
/// false), another control character, a lone half of a surrogate pair, a character the
/// files' code page does not have (in every box), or more than width characters (0: any
/// number).
/// A box of one line takes nothing else the files other offices read cannot carry
/// either (quotedFieldFault): a double quote followed by a comma, which would end the
/// field there, or a character their code page does not have. Empty text when it can be
/// stored as it stands.
inline QString unstorableTextReason(QStringView label, QStringView text, bool lineBreaks, int width = 0)
{
    if (const qsizetype at = unstorableCharacter(text, lineBreaks); at >= 0) {
        const QChar ch = text[at];
        if (ch.isSurrogate())
            return QStringLiteral("%1: the text holds a broken character (code %2), which cannot be stored. Nothing "
                                  "was written.")
                .arg(label)
                .arg(ch.unicode());
        if (ch == u'\n' || ch == u'\r')
            return QStringLiteral("%1: the text holds a line break, which a box of one line cannot store. Nothing "
                                  "was written.")
                .arg(label);
        return QStringLiteral("%1: the text holds a control character (code %2), which cannot be stored. Nothing "
                              "was written.")
            .arg(label)
            .arg(ch.unicode());
    }
    if (!lineBreaks) {
        if (const QString fault = quotedFieldFault(text); !fault.isEmpty())
            return QStringLiteral("%1: the text holds %2, which the files sent to the county and the tax claim office "
                                  "cannot carry. Nothing was written.")
                .arg(label, fault);
    } else if (const QString fault = codePageFault(text); !fault.isEmpty()) {
        return QStringLiteral("%1: the text holds %2, which cannot be stored. Nothing was written.").arg(label, fault);
    }
    if (width > 0 && text.size() > width && characterCount(text) > width)
        return QStringLiteral("%1: the text is longer than the %2 characters it can hold. Nothing was written.")
            .arg(label)
            .arg(width);
    return QString();
}

} // namespace core
