#pragma once

#include <QStringView>

namespace core {

/// Where a text holds a character the database cannot keep, or -1: a NUL or another
/// control character. Tab, line feed and carriage return pass where lineBreaks allows
/// them (a multi-line box; the database layer lets them through), and nowhere else.
/// The trap: one driver cuts a text at a NUL on the way in, the other on the way out.
inline qsizetype unstorableCharacter(QStringView text, bool lineBreaks)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.category() != QChar::Other_Control)
            continue;
        if (lineBreaks && (ch == u'\t' || ch == u'\n' || ch == u'\r'))
            continue;
        return i;
    }
    return -1;
}

} // namespace core
