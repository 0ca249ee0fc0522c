/* Defines a C function without parameters that always returns 1. */
int probe_loose(void) { return 1; }
