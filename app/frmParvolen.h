#pragma once

#include <QMainWindow>
#include <QStringList>

#include <exception>

class QMdiArea;

/// The main window: a multiple-document window with the menu bar. Loading it is
/// the program's start (connection, fix-ups, tax year, title); closing it the end.
class frmParvolen : public QMainWindow
{
    Q_OBJECT
public:
    frmParvolen();
    ~frmParvolen() override;

    /// The start-up. Returns false when the database could not be opened (the window then closes).
    bool MDIForm_Load();
    /// The shutdown: the jobs still printing named, the backup question (not on a database
    /// server), then the connection closes.
    void MDIForm_Unload();

    QMdiArea *area() const { return m_area; }
    bool databaseOpened() const { return m_databaseOpened; }
    /// Every caption the window has had, in order.
    const QStringList &titlesShown() const { return m_titles; }

    /// The first title, shown while the database opens.
    static QString firstTitle();
    /// The title once the tax year and the municipality are known.
    static QString finalTitle(const QString &taxYear, const QString &municipality);
    /// Why the database could not be opened, in the driver's words (never a password).
    static QString startupFailureReason(const std::exception &e);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void setTitle(const QString &t);

    QMdiArea *m_area;
    bool m_databaseOpened = false;
    bool m_unloaded = false;
    QStringList m_titles;
};
