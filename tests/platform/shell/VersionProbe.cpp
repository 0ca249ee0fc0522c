// A file that carries nothing but a stamped version.
int main() {
    return 0;
}
