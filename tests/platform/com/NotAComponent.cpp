// A shared library without the component factory.
extern "C" int twSomethingElse() {
    return 1;
}
