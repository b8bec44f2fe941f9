#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

class Form;

/// Shows a form's default instance (loading it when needed) and returns it.
using FormOpener = std::function<Form &()>;

namespace formcatalog {

/// A window of the catalog: its class name and how to load it.
struct Entry
{
    QString formName;
    FormOpener open;
};

/// The opener of a form by class name, or nullptr when that form is not built.
const FormOpener *find(QStringView formName);
/// Registers with the window driver how each built window shows a handed-over bill
/// or receipt, and the windows other windows' buttons open.
void registerWindowEntries();
/// Every window the program can open, by class name: those the menu names and those
/// other windows open (refunds, the preview, the wait box, the background).
QList<Entry> all();

} // namespace formcatalog
