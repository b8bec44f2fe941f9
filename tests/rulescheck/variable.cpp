// A rules source that reads a public variable.
QString year() { return CurrentTaxYear; }
