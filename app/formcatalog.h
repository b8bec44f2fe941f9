#pragma once

#include <QStringView>

#include <functional>

class Form;

/// Shows a form's default instance (loading it when needed) and returns it.
using FormOpener = std::function<Form &()>;

namespace formcatalog {
/// The opener of a form by class name, or nullptr when that form is not built.
const FormOpener *find(QStringView formName);
/// Registers with the window driver how each built window shows a handed-over bill
/// or receipt, and the windows other windows' buttons open.
void registerWindowEntries();
} // namespace formcatalog
