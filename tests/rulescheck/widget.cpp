// A rules source that reaches a widget header through Qt's include root.
#include <QtWidgets/QMessageBox>
