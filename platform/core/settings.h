#pragma once

#include <QString>

namespace core {

/// Settings of the installation: one INI file under the user's configuration folder,
/// readable by the user alone. Every key may be overridden by an environment variable
/// TAXCOLLECTOR_<KEY> (upper case), which tests use. Secrets are never logged.
namespace settings {

/// Keys in use.
inline constexpr const char *DataSourcePassword = "DataSourcePassword";
inline constexpr const char *DataFolder = "DataFolder";
inline constexpr const char *PdfFolder = "PdfFolder";
inline constexpr const char *DisketteFolder = "DisketteFolder";
inline constexpr const char *TaxClaimBureauPhone = "TaxClaimBureauPhone";
/// The telephone number in the per-capita bill's statement of rights.
inline constexpr const char *ChiefClerkPhone = "ChiefClerkPhone";
/// The SMTP server every mail goes through (platform/core/mail.h): its host, its port
/// (empty: the security's usual port), its security ("None", "STARTTLS" or "TLS"), the
/// user and password it is logged on with (no user: no log-on) and the sender's address.
inline constexpr const char *SmtpHost = "SmtpHost";
inline constexpr const char *SmtpPort = "SmtpPort";
inline constexpr const char *SmtpSecurity = "SmtpSecurity";
inline constexpr const char *SmtpUser = "SmtpUser";
inline constexpr const char *SmtpPassword = "SmtpPassword";
inline constexpr const char *SmtpSender = "SmtpSender";
/// The county's address for distribution files.
inline constexpr const char *DistributionMailbox = "DistributionMailbox";
/// The county IT office's address for data problems, where the zipped data file goes.
inline constexpr const char *CountyProblemsRecipient = "CountyProblemsRecipient";
/// Support's address for the zipped data file.
inline constexpr const char *SupportRecipient = "SupportRecipient";
/// The address of the county's tax claim office, which takes the returns file (no default).
inline constexpr const char *ReturnsMailRecipient = "ReturnsMailRecipient";

/// Every key above, in that order.
inline constexpr const char *AllKeys[] = {DataSourcePassword,
                                          DataFolder,
                                          PdfFolder,
                                          DisketteFolder,
                                          TaxClaimBureauPhone,
                                          ChiefClerkPhone,
                                          SmtpHost,
                                          SmtpPort,
                                          SmtpSecurity,
                                          SmtpUser,
                                          SmtpPassword,
                                          SmtpSender,
                                          DistributionMailbox,
                                          CountyProblemsRecipient,
                                          SupportRecipient,
                                          ReturnsMailRecipient};

/// The settings file ($TAXCOLLECTOR_SETTINGS, else <config>/BrelwickTaxCollector/settings.ini).
QString filePath();

/// A setting's value: the environment override, the file's value, or the default.
QString value(const char *key, const QString &defaultValue = {});
/// Stores a value in the file (created readable by the user alone).
void setValue(const char *key, const QString &value);

/// A settings file that holds a password and that others may read is made readable
/// by the user alone. True when it was (the program says so); false when there was
/// nothing to do.
bool tightenFilePermissions();

/// The program's data folder (Distributions, zip files, the diskette script); created when missing.
QString dataFolder();
/// The folder the "PDF File" printer writes into; created when missing.
QString pdfFolder();

} // namespace settings
} // namespace core
