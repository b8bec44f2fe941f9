#include "distributionfile.h"

#include "publicfunctions.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace distribution {

using data::BillKind;
using data::TaxingBody;

QString fileWord(TaxingBody body)
{
    switch (body) {
    case TaxingBody::County: return QStringLiteral("County");
    case TaxingBody::Municipality: return QStringLiteral("TwpBoroCity");
    case TaxingBody::School: return QStringLiteral("School");
    }
    return {};
}

QString fileName(BillKind kind, const QString &district, TaxingBody body, const QString &key)
{
    return data::info(kind).disbType + district + fileWord(body) + key + QStringLiteral(".txt");
}

QString folder()
{
    return core::settings::dataFolder() + QStringLiteral("/Distributions");
}

QString filePath(BillKind kind, const QString &district, TaxingBody body, const QString &key)
{
    return folder() + u'/' + fileName(kind, district, body, key);
}

QString amountField(core::Money amount)
{
    return FormatNumber(amount, u"######.00");
}

namespace {

QString payFlagColumn(TaxingBody body)
{
    return data::ctsCode(body) + QStringLiteral("PayFlag");
}

QString keyColumn(TaxingBody body)
{
    return data::ctsCode(body) + QStringLiteral("DisbNum");
}

// Text fields stand between double quotes exactly as stored: no trimming, and a
// quote inside the value is written as it is.
QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

} // namespace

QByteArray line(BillKind kind, TaxingBody body, const QString &district, const QString &ward,
                const db::Recordset &row, const QString &key)
{
    const data::KindInfo &k = data::info(kind);
    QStringList f{quoted(district),
                  quoted(ward),
                  quoted(row.field(u"Control").toString()),
                  quoted(row.field(u"BillNo").toString()),
                  QString::number(row.field(u"AdjNo").toInt()),
                  quoted(row.field(u"Recnum").toString()),
                  quoted(row.field(u"Name").toString())};
    if (kind == BillKind::RealEstate)
        f << quoted(row.field(u"Map").toString());
    for (const data::LevyLine &l : k.levyLines) {
        if (l.body != body)
            continue;
        f << amountField(row.field(l.face).toMoney())
          << amountField(row.field(l.discount).toMoney() + row.field(l.penalty).toMoney());
    }
    f << quoted(row.field(payFlagColumn(body)).toString());
    if (body == TaxingBody::School)
        for (const QString &flag : k.instalmentFlags)
            f << quoted(row.field(flag).toString());
    f << quoted(key);
    // The bodies' programs read single-byte text.
    return (f.join(u',') + QStringLiteral("\r\n")).toLatin1();
}

FileResult writeFile(db::Connection &c, BillKind kind, TaxingBody body, const QString &district,
                     const QString &ward, const QString &key)
{
    const data::KindInfo &k = data::info(kind);
    FileResult result;
    const QString name = fileName(kind, district, body, key);
    result.path = folder() + u'/' + name;
    // The name is made of stored codes; it must stay one file inside the folder.
    if (name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')) {
        result.error = QStringLiteral("\"%1\" is not a valid file name.").arg(name);
        return result;
    }

    // Only the columns the line shows: a long distribution reads fewer values.
    QStringList cols{QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                     QStringLiteral("Recnum"), QStringLiteral("Name")};
    if (kind == BillKind::RealEstate)
        cols << QStringLiteral("Map");
    for (const data::LevyLine &l : k.levyLines)
        if (l.body == body)
            cols << l.face << l.discount << l.penalty;
    cols << payFlagColumn(body);
    if (body == TaxingBody::School)
        cols << k.instalmentFlags;
    QByteArray content;
    for (const QString &table : {k.distribution, k.voidDistribution}) {
        db::Recordset r = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND CTS = ? ORDER BY Recnum")
                                      .arg(cols.join(QStringLiteral(", ")), table, keyColumn(body)),
                                  {key, data::ctsCode(body)});
        for (r.moveFirst(); !r.eof(); r.moveNext()) {
            content += line(kind, body, district, ward, r, key);
            ++result.lines;
        }
    }

    if (!QDir().mkpath(folder())) {
        result.error = QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder()));
        return result;
    }
    QSaveFile file(result.path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    if (file.write(content) != content.size() || !file.commit())
        result.error = file.errorString();
    return result;
}

void removeFile(BillKind kind, const QString &district, TaxingBody body, const QString &key)
{
    const QString name = fileName(kind, district, body, key);
    if (name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return;
    QFile::remove(folder() + u'/' + name);
}

} // namespace distribution
