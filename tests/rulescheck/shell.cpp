// A rules source that reloads the shell's district context.
void reload() { LoadDistrictContext(); }
