#pragma once

// Windows code page 1252, the single-byte text of the files other offices read and
// write (distribution files, the mortgage diskette). Qt has no codec for it without
// ICU, so the table is ours.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace core {

/// The text in code page 1252; a character the code page cannot hold becomes "?"
/// (one "?" for a character outside the basic plane, too).
QByteArray toWindows1252(QStringView text);
/// The same, appended to out.
void appendWindows1252(QByteArray &out, QStringView text);

/// Where the text holds the first character code page 1252 cannot hold (one toWindows1252
/// writes as "?"), as an index into text, or -1 when it holds none.
qsizetype firstNotInWindows1252(QStringView text);

/// Code page 1252 bytes as text. The five bytes the code page leaves undefined (0x81,
/// 0x8D, 0x8F, 0x90, 0x9D) come through as the control characters of the same number,
/// as Windows reads them, so every byte survives a round trip.
QString fromWindows1252(QByteArrayView bytes);

} // namespace core
