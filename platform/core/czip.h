#pragma once

// The zip archive class: the archive's path, a list of file specs and two
// operations on them, over libzip.
//
//     archive::cZip z;
//     z.setZipFile(folder + QStringLiteral("/Merovin.zip"));
//     z.setStoreFolderNames(false);              // entries under the files' bare names
//     z.AddFileSpec(databasePath);
//     if (const QString failure = z.Zip(); !failure.isEmpty()) { /* nothing was written */ }
//
// A file spec names a file, a folder (taken whole when subfolders are recursed) or
// a pattern in its last part ("/data/*.txt"). libzip writes a changed archive to a
// temporary file beside it and renames that over it, so a run that fails leaves the
// archive as it was.

#include <QString>
#include <QStringList>

#include <functional>

namespace archive {

class cZip
{
public:
    /// The most file specs one run takes.
    static constexpr int MaxFileSpecs = 1022;

    QString ZipFile() const { return m_zipFile; }
    void setZipFile(const QString &sFileName) { m_zipFile = sFileName; }
    /// Entries keep the folders of their files (without a leading "/" or ".."); off,
    /// the default, they take the files' bare names.
    bool StoreFolderNames() const { return m_storeFolderNames; }
    void setStoreFolderNames(bool bState) { m_storeFolderNames = bState; }
    /// A pattern also matches in the subfolders of its folder, and a folder is taken
    /// with everything under it. Off by default.
    bool RecurseSubDirs() const { return m_recurseSubDirs; }
    void setRecurseSubDirs(bool bState) { m_recurseSubDirs = bState; }

    void ClearFileSpecs() { m_specs.clear(); }
    /// Appends a file spec, stored as it is given.
    void AddFileSpec(const QString &sSpec) { m_specs.append(sSpec); }
    /// The file spec at nIndex, 1 to FileSpecCount(); throws std::out_of_range outside.
    QString FileSpec(int nIndex) const;
    int FileSpecCount() const { return int(m_specs.size()); }

    /// Adds every file the file specs name to the archive, which is made when it
    /// does not exist; an entry of the same name is replaced. Each file spec must
    /// name at least one file, and no two files one entry. Throws std::out_of_range
    /// with more than MaxFileSpecs file specs, before anything is read. Returns the
    /// reason of a failure (the archive is then as it was), or empty text.
    QString Zip();
    /// Removes from the archive the entries Zip would make of the file specs (a
    /// pattern matches entry names); each must name at least one entry. The same limit
    /// and result as Zip.
    QString Delete();

    /// Told of each entry as it is added or removed: count 1 and "adding: name",
    /// "updating: name" or "deleting: name".
    std::function<void(int lCount, const QString &sMsg)> Progress;

private:
    void checkSpecCount() const;
    /// The entry name a file gets.
    QString entryName(const QString &filePath) const;
    void progress(const QString &message) const;

    QString m_zipFile;
    QStringList m_specs;
    bool m_storeFolderNames = false;
    bool m_recurseSubDirs = false;
};

/// Checks a written archive against the file it was made of: it opens, holds exactly
/// one entry, named entryName, as large as source, whose bytes read back (their
/// checksum checked by libzip) are source's. The reason it does not, or empty text.
QString checkSingleEntry(const QString &archivePath, const QString &entryName, const QString &source);

} // namespace archive
