/* Declares a C function that takes nothing and returns an int. */
int probe_client_internal(void);
