#pragma once

// Writing files so that a failure gives the system's own reason ("No space left on
// device", "File too large"): Qt's file classes report a write cut short by a full
// disk as "Unknown error", because the error comes on a second write they never try.

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>

namespace core {

/// The system's words for an error number.
QString systemReason(int error);

/// Writes all of data to an open file descriptor, writing the rest again after a
/// write cut short, until it is all written or the system refuses; the reason of the
/// refusal, or empty text.
QString writeAll(int fd, QByteArrayView data);

/// Creates a folder and the folders above it that are missing; the reason it cannot
/// be made (a file of that name, no permission), or empty text.
QString makeFolder(const QString &path);

/// Who may read a file the program writes.
enum class Access {
    UserAlone, ///< a copy of the database, or anything else that holds a secret
    Usual,     ///< as the program's files are once named (programFileMode)
};

/// The mode of a file the program writes into folder, once it has its name: the user's
/// alone (0600); in a folder a group shares (one with the set-group-ID bit whose group
/// may read it, the group the folder gives its new files) readable by that group too
/// (0640). The system's file mask has no say: it lets everyone read.
unsigned programFileMode(const QString &folder);

/// The program's words for why a file could not be written, from the system's reason
/// that writeAll, OwnTemporary and PendingFile give: "no space is left on the disk",
/// "the disk is read-only", ... (the system's own words for the rest).
QString writeFailureWords(const QString &systemReason);

/// A file or folder of one writer's own, made in the folder its result goes to under a
/// name no other writer can take (prefix, six random characters, suffix), and held
/// locked for as long as this object keeps it, so that removeLeftovers at another
/// workstation passes it by while a writer killed half-way leaves it to be removed.
/// Removed when the object goes, unless it was renamed or kept.
class OwnTemporary
{
public:
    enum class Kind { File, Folder };

    OwnTemporary() = default;
    ~OwnTemporary();
    OwnTemporary(const OwnTemporary &) = delete;
    OwnTemporary &operator=(const OwnTemporary &) = delete;

    /// Makes it, empty: the user's alone for Access::UserAlone, else as the system's file
    /// mask lets new files be (a file that is to be the program's once named is made the
    /// user's alone and given its mode by renameTo); the system's reason of a failure, or
    /// empty text.
    QString create(const QString &folder, const QString &prefix, const QString &suffix, Access access,
                   Kind kind = Kind::File);
    /// Where it is; empty before create().
    const QString &path() const { return m_path; }
    /// A file's descriptor, open for reading and writing; -1 for a folder or before create().
    int handle() const { return m_kind == Kind::File ? m_fd : -1; }
    /// Renames it over target in one step and flushes the folder to the disk, and then,
    /// with its name, gives a file the mode access says (until then it keeps the mode it
    /// was made with); the system's reason of a failure (it then stays where it is until
    /// this goes).
    QString renameTo(const QString &target, Access access = Access::UserAlone);
    /// As renameTo, but only where no file has the name target: the system's words for
    /// EEXIST when one has.
    QString renameToFree(const QString &target, Access access = Access::UserAlone);
    /// Leaves it where it is when this goes (its contents are wanted there).
    void keep() { m_keep = true; }
    /// Keeps a file under a name a cleaner passes by: name if it is free, else name with
    /// six random characters before its last dot; where it then is (its own name if
    /// neither could be given).
    QString keepAs(const QString &name);
    /// Removes it now (unless kept) and lets it go.
    void remove() noexcept;
    /// Removes it now, kept or not, and lets it go.
    void discard() noexcept
    {
        m_keep = false;
        remove();
    }

private:
    /// Done once it has the name target.
    void named(const QString &target, Access access);

    QString m_path;
    Kind m_kind = Kind::File;
    int m_fd = -1;
    bool m_keep = false;
};

/// Removes what writers killed half-way left in a folder: every file or folder named
/// prefix, six characters and suffix that no living writer holds (OwnTemporary).
void removeLeftovers(const QString &folder, const QString &prefix, const QString &suffix);

/// What writers of a name killed half-way left beside it (PendingFile's temporaries):
/// the files no living writer holds, and whether a living writer holds one.
struct Leftovers
{
    QStringList free;
    bool held = false;
};
Leftovers pendingLeftovers(const QString &path);

/// Takes a leftover of pendingLeftovers(path), held while it is looked at: when accept,
/// given its contents, says so, it takes path's name (then readable as access says; reason
/// then holds the system's reason of a failure); else it is removed. Whether it took
/// the name; false too when another took it first.
bool takeLeftover(const QString &leftover, const QString &path, Access access,
                  const std::function<bool(const QByteArray &)> &accept, QString *reason);

/// Removes the temporaries of every PendingFile whose name begins with namePrefix that
/// writers killed half-way left in folder (what no living writer holds).
void removePendingLeftovers(const QString &folder, const QString &namePrefix);

/// A file written in full beside its name, under a name of its own (OwnTemporary: "."
/// and the name, six characters, ".part", readable by the user alone), and given its
/// name only when commit() is called, so that readers see the old file or the whole new
/// one, two writers of one name never write into each other's file, and a step between
/// the two can still be called off. What is not committed is removed when the object
/// goes (unless kept); what a writer killed half-way left is removed by the next
/// prepare() of the name.
class PendingFile
{
public:
    explicit PendingFile(QString path, Access access = Access::Usual);
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    /// Writes data to the new file, flushed to the disk; the system's reason of a
    /// failure (the new file is then removed), or empty text.
    QString prepare(QByteArrayView data);
    /// Renames the prepared file over its name in one step and flushes the folder, and
    /// then gives it the mode access says (the user's alone until it has the name); the
    /// reason of a failure (the prepared file is then kept, as the name and ".part" if
    /// that is free: preparedPath() says where), or empty text.
    QString commit();
    /// Leaves the prepared file where it is when this goes, for a later look
    /// (pendingLeftovers): whether it is to take its name is not known yet.
    void keepPrepared() { m_file.keep(); }
    /// Removes the prepared file now, kept or not: it is not to take its name.
    void discardPrepared() noexcept { m_file.discard(); }

    const QString &path() const { return m_path; }
    /// Where the prepared file is; empty before prepare().
    const QString &preparedPath() const { return m_file.path(); }

private:
    QString m_path;
    Access m_access;
    OwnTemporary m_file;
};

/// Copies source over target through a temporary file of its own beside the target
/// (readable by the user alone, what a killed copy of that name left removed first)
/// that is renamed over it once complete, with the source's permissions, so a failed
/// copy leaves the target as it was. Returns the reason of a failure (the system's own
/// words), or empty text.
QString copyFileReplacing(const QString &source, const QString &target);

/// Copies everything of in to out and flushes it; the system's reason of a failure
/// (a full disk says so), or empty text.
QString copyAll(QIODevice &in, QFileDevice &out);

} // namespace core
