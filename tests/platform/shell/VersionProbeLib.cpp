// A library that carries nothing but a stamped version.
int twVersionProbe() {
    return 0;
}
