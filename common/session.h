#pragma once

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
/// "DSN=" + the data-source name + "; PASSWORD=" + the password setting.
QString MainConnectionString();

/// Opens MainConnection by the start-up rule; throws db::DbError.
void OpenMainConnection();
/// Reads the county row's TaxYear (the first county row) into CurrentTaxYear and returns it.
QString ReadCurrentTaxYear();
/// Reads CurrentDistrict for CurrentTaxYear on MainConnection: at start-up, after a
/// reconnect and after every save that changes the district's rows.
void LoadDistrictContext();

/// The title the database utilities set after they reconnect:
/// tax year + " Brelwick County Tax Collector     Version " + version.
QString ReconnectedTitle(const QString &taxYear);

/// The main window installs how its caption is set; others call SetMainWindowCaption.
void setMainWindowCaptionHook(std::function<void(const QString &)> hook);
void SetMainWindowCaption(const QString &caption);
QString MainWindowCaption();
