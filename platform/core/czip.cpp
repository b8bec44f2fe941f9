/*
 * Builds, prunes and checks zip archives through libzip. Zip and Delete turn the file specs into
 * entry names with the same entryName, stage their changes on an open archive and write them in
 * one step through closeArchive. Until that step an early return drops everything staged, because
 * the Archive handle discards on destruction. Failures come back as text, while a bad index or too
 * many specs throws. checkSingleEntry uses none of the class's state and reads an archive back
 * against its source.
 */
#include "czip.h"

#include "files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <zip.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace archive {

namespace {

// Discarding frees the handle without writing, which is what makes a plain return enough to
// abandon a run halfway.
struct Discard
{
    void operator()(zip_t *za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, Discard>;

QString fromLocal(const char *text)
{
    return QString::fromLocal8Bit(text);
}

bool isPattern(const QString &name)
{
    return name.contains(u'*') || name.contains(u'?') || name.contains(u'[');
}

/// Opens an archive; a failure is the reason.
Archive openArchive(const QString &path, int flags, QString &failure)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), flags, &code);
    // A failed zip_open leaves no archive to ask for its error, only the code, so a temporary
    // zip_error_t turns that into text. The text is copied into failure before zip_error_fini
    // frees it.
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        failure =
            QStringLiteral("The archive %1 cannot be opened: %2").arg(path, fromLocal(zip_error_strerror(&error)));
        zip_error_fini(&error);
    }
    // Null after a failure; unique_ptr does not call its deleter on null, so callers just test the
    // handle.
    return Archive(za);
}

QString archiveError(zip_t *za)
{
    return fromLocal(zip_strerror(za));
}

/// Writes the archive's changes; the archive is gone either way.
QString closeArchive(Archive &za, const QString &path)
{
    // A failed zip_close leaves the archive open and still owned by za, so its error can be read
    // below before the handle is discarded.
    if (zip_close(za.get()) == 0) {
        za.release(); // zip_close freed it
        return {};
    }
    return QStringLiteral("The archive %1 could not be written: %2").arg(path, archiveError(za.get()));
}

/// A path as an entry keeps it: cleaned, without a leading "/", "./" or "../".
QString relativeName(const QString &path)
{
    QString name = QDir::cleanPath(path);
    // Repeats because removing one prefix can bare another: "../../data/a.txt" loses "../" twice
    // and becomes "data/a.txt". "/" and ".." end as empty text, which Zip refuses as an entry
    // name.
    for (;;) {
        if (name.startsWith(u'/'))
            name.remove(0, 1);
        else if (name.startsWith(QLatin1String("../")))
            name.remove(0, 3);
        else if (name == QLatin1String(".."))
            name.clear();
        else
            return name;
    }
}

} // namespace

QString cZip::FileSpec(int nIndex) const
{
    if (nIndex < 1 || nIndex > FileSpecCount())
        throw std::out_of_range(QStringLiteral("File spec %1 is out of range: there are %2.")
                                    .arg(nIndex)
                                    .arg(FileSpecCount())
                                    .toStdString());
    // Callers count from 1, the list from 0.
    return m_specs.at(nIndex - 1);
}

void cZip::checkSpecCount() const
{
    if (FileSpecCount() > MaxFileSpecs)
        throw std::out_of_range(QStringLiteral("%1 file specs are more than the %2 an archive run takes.")
                                    .arg(FileSpecCount())
                                    .arg(MaxFileSpecs)
                                    .toStdString());
}

QString cZip::entryName(const QString &filePath) const
{
    return m_storeFolderNames ? relativeName(filePath) : QFileInfo(filePath).fileName();
}

void cZip::progress(const QString &message) const
{
    // Calling an empty std::function throws, so an unset Progress is skipped.
    if (Progress)
        Progress(1, message);
}

QString cZip::Zip()
{
    checkSpecCount();
    if (m_zipFile.isEmpty())
        return QStringLiteral("No archive is named.");

    // Every file first, so that nothing is written when one file spec names none.
    struct Found
    {
        QString path, entry;
    };
    QList<Found> files;
    // Entry name to the file that claimed it, across all specs. With bare names, /a/x.txt and
    // /b/x.txt both want "x.txt", and the second ends the run.
    QHash<QString, QString> byEntry;
    for (const QString &spec : m_specs) {
        const QFileInfo info(spec);
        QStringList paths;
        // Just the last part is tested for wildcards; one in a folder's name is taken literally.
        if (isPattern(info.fileName())) {
            const QDirIterator::IteratorFlags flags =
                m_recurseSubDirs ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags;
            QDirIterator it(info.path(), {info.fileName()}, QDir::Files, flags);
            while (it.hasNext())
                paths << it.next();
        } else if (info.isDir()) {
            if (!m_recurseSubDirs)
                return QStringLiteral("%1 is a folder.").arg(spec);
            QDirIterator it(spec, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                paths << it.next();
        } else if (info.exists()) {
            paths << spec;
        } else {
            return QStringLiteral("%1: %2").arg(spec, core::systemReason(ENOENT));
        }
        if (paths.isEmpty())
            return QStringLiteral("%1: no file matches.").arg(spec);
        // Directory iteration promises no order; sorting makes the entries and progress messages
        // of a spec repeatable.
        paths.sort();
        for (const QString &path : paths) {
            // libzip reads a file's data only when the archive is closed, so opening it here
            // reports an unreadable file early and by its path.
            QFile readable(path);
            if (!readable.open(QIODevice::ReadOnly))
                return QStringLiteral("%1: %2").arg(path, readable.errorString());
            const QString entry = entryName(path);
            if (entry.isEmpty())
                return QStringLiteral("%1 gives no entry name.").arg(path);
            if (const auto other = byEntry.constFind(entry); other != byEntry.cend()) {
                if (*other == path)
                    continue; // named twice: one entry
                return QStringLiteral("%1 and %2 would both be the entry %3.").arg(*other, path, entry);
            }
            byEntry.insert(entry, path);
            files.append({path, entry});
        }
    }

    QString failure;
    Archive za = openArchive(m_zipFile, ZIP_CREATE, failure);
    if (!za)
        return failure;
    for (const Found &f : files) {
        // Start 0 and length -1 take the whole file.
        zip_source_t *source = zip_source_file(za.get(), QFile::encodeName(f.path).constData(), 0, -1);
        if (!source)
            return QStringLiteral("%1: %2").arg(f.path, archiveError(za.get()));
        const QByteArray name = f.entry.toUtf8();
        // Must be asked before the add, after which the name would be found in either case. It
        // only picks the progress wording.
        const bool present = zip_name_locate(za.get(), name.constData(), 0) >= 0;
        if (zip_file_add(za.get(), name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes over the source only when it succeeds; after a failure it is
            // still ours to free.
            zip_source_free(source);
            return QStringLiteral("%1: %2").arg(f.path, archiveError(za.get()));
        }
        // Told when the change is staged; closeArchive can still fail afterwards.
        progress((present ? QStringLiteral("updating: ") : QStringLiteral("adding: ")) + f.entry);
    }
    return closeArchive(za, m_zipFile);
}

QString cZip::Delete()
{
    checkSpecCount();
    QString failure;
    // Without ZIP_CREATE a missing archive is a failure, not a new empty one.
    Archive za = openArchive(m_zipFile, 0, failure);
    if (!za)
        return failure;
    // Indexes stay put until the archive is closed, so one count serves all specs.
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    QList<bool> deleted(count, false);
    for (const QString &spec : m_specs) {
        const QString wanted = entryName(spec);
        const bool pattern = isPattern(wanted);
        // The expression is anchored and its "*" does not cross a "/": "*.txt" matches "a.txt" but
        // not "sub/a.txt", which is why the last part is tried separately when recursing.
        const QRegularExpression match(pattern ? QRegularExpression::wildcardToRegularExpression(wanted) : QString());
        bool any = false;
        for (zip_int64_t i = 0; i < count; ++i) {
            const char *raw = zip_get_name(za.get(), zip_uint64_t(i), 0);
            if (!raw)
                continue;
            const QString name = QString::fromUtf8(raw);
            // Recursing, a pattern also matches the last part of a name in a folder.
            const QString last = name.mid(name.lastIndexOf(u'/') + 1);
            const bool hit = pattern
                                 ? match.match(name).hasMatch() || (m_recurseSubDirs && match.match(last).hasMatch())
                                 : name == wanted;
            if (!hit)
                continue;
            any = true;
            if (deleted[i])
                continue;
            if (zip_delete(za.get(), zip_uint64_t(i)) < 0)
                return QStringLiteral("%1: %2").arg(name, archiveError(za.get()));
            deleted[i] = true;
            progress(QStringLiteral("deleting: ") + name);
        }
        // Returning here also drops the deletions staged for earlier specs.
        if (!any)
            return QStringLiteral("%1: no entry of the archive matches.").arg(spec);
    }
    return closeArchive(za, m_zipFile);
}

// Goes from cheap to costly: entry count, name and size come from the archive's directory, and the
// contents are unpacked only when those agree.
QString checkSingleEntry(const QString &archivePath, const QString &entryName, const QString &source)
{
    QString failure;
    Archive za = openArchive(archivePath, ZIP_RDONLY | ZIP_CHECKCONS, failure);
    if (!za)
        return failure;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count != 1)
        return QStringLiteral("The archive %1 holds %2 entries, not one.").arg(archivePath).arg(count);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(za.get(), 0, 0, &stat) < 0)
        return QStringLiteral("The archive %1 cannot be read: %2").arg(archivePath, archiveError(za.get()));
    const QString name = QString::fromUtf8(stat.name);
    if (name != entryName)
        return QStringLiteral("The archive %1 holds %2, not %3.").arg(archivePath, name, entryName);
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(source, file.errorString());
    // Equal sizes matter to the loop below too: it stops at the entry's end and would not notice
    // extra bytes left in the source.
    if (zip_uint64_t(file.size()) != stat.size)
        return QStringLiteral("The entry %1 of %2 holds %3 bytes, the file %4.")
            .arg(name, archivePath)
            .arg(stat.size)
            .arg(file.size());

    zip_file_t *entry = zip_fopen_index(za.get(), 0, 0);
    if (!entry)
        return QStringLiteral("The entry %1 of %2 cannot be read: %3").arg(name, archivePath, archiveError(za.get()));
    // Closes the entry, so it may run once and only as the way out. The argument is built before
    // the call, while zip_file_strerror can still use the entry.
    const auto entryFailure = [&](const QString &what) {
        const QString text = QStringLiteral("The entry %1 of %2 %3").arg(name, archivePath, what);
        zip_fclose(entry);
        return text;
    };
    // Blocks of up to 65,536 bytes keep memory use flat: 100,000 bytes can come as 65,536, then
    // 34,464, then 0, which ends the loop.
    QByteArray packed(1 << 16, Qt::Uninitialized);
    for (;;) {
        // libzip checks the entry's checksum once the last byte has been read.
        const zip_int64_t n = zip_fread(entry, packed.data(), zip_uint64_t(packed.size()));
        if (n < 0)
            return entryFailure(QStringLiteral("cannot be read: ") + fromLocal(zip_file_strerror(entry)));
        // Reads as many bytes as the entry just gave, keeping both sides in step; a source that
        // has become shorter fails the size test.
        const QByteArray expected = file.read(n);
        if (expected.size() != n || QByteArrayView(packed.constData(), n) != QByteArrayView(expected))
            return entryFailure(QStringLiteral("is not the file %1.").arg(source));
        if (n == 0)
            break;
    }
    // zip_fclose frees the entry even when it returns an error, so entryFailure, which would close
    // it again, cannot be used here.
    if (const int code = zip_fclose(entry); code != 0) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = fromLocal(zip_error_strerror(&error));
        zip_error_fini(&error);
        return QStringLiteral("The entry %1 of %2 cannot be read: %3").arg(name, archivePath, text);
    }
    return {};
}

} // namespace archive
