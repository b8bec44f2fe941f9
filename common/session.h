#pragma once

#include "dbfwd.h"
#include "districtcontext.h"

#include <QString>

#include <functional>

/// The program's version: major, minor, revision.
inline constexpr int VersionMajor = 22;
inline constexpr int VersionMinor = 0;
inline constexpr int VersionRevision = 1;
/// "22.0.1".
QString VersionText();

/// The edition's data-source name.
inline constexpr const char *EditionDataSource = "BrelMerovin2022-2";

/// Keeps the program's command line (it extends the data-source name).
void setCommandLine(const QString &commandLine);
/// The data-source name: the edition's, then "-" and the trimmed command line when there is one.
QString DataSourceName();
/// Opens a connection on a data source by its name, with a user (empty: the data
/// source's own) and a password, each handed to the driver manager apart. A data
/// source whose database file is missing is refused, never created. Throws db::DbError.
void OpenNamedDataSource(db::Connection &c, const QString &name, const QString &user, const QString &password);
/// Opens a connection on the data source of DataSourceName() with the password
/// setting. The name and the password reach the driver manager as separate values,
/// so neither can add a keyword to the connection (a ";" in the password stays part
/// of the password). A data source whose database file is missing is refused, never
/// created. Throws db::DbError.
void OpenDataSource(db::Connection &c);
/// Opens MainConnection by the start-up rule; throws db::DbError.
void OpenMainConnection();
/// Reads the county row's TaxYear (the first county row) into CurrentTaxYear and returns it.
QString ReadCurrentTaxYear();
/// Reads CurrentDistrict for CurrentTaxYear on MainConnection: at start-up, after a
/// reconnect and after every save that changes the district's rows.
void LoadDistrictContext();
/// The district context of CurrentTaxYear read from MainConnection now: what a report
/// or file run prints, as its rows stand at the run, whatever another workstation saved
/// since start-up. Which windows read it and which CurrentDistrict: publicvariables.h.
data::DistrictContext runDistrict();

/// The title the database utilities set after they reconnect:
/// tax year + " Brelwick County Tax Collector     Version " + version.
QString ReconnectedTitle(const QString &taxYear);

/// The main window installs how its caption is set; others call SetMainWindowCaption.
void setMainWindowCaptionHook(std::function<void(const QString &)> hook);
void SetMainWindowCaption(const QString &caption);
QString MainWindowCaption();
