/*
 * Creates objects by "component.Class" names and checks where they come from: a library beside the
 * program, a library on a search path, or a factory registered in the process. Each failure must
 * arrive as a ComError with a number, which errorNumberOf turns into a plain value for comparison.
 * The search path and the registered factories outlast a single call, so the tests that change
 * them put them back.
 */
#include "TestComponent.h"
#include "platform/com/ComponentLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::com;

namespace {

// Returns 0 when the object was created, and then leaves the description as it was. An exception
// of another type is not caught here and fails the test.
int errorNumberOf(const QString& className, QString* description = nullptr) {
    try {
        CreateObject(className);
    } catch (const ComError& e) {
        if (description) *description = e.description();
        return e.number();
    }
    return 0;
}

} // namespace

TEST(ComponentLoader, CreatesAClassOfALibraryBesideTheProgram) {
    auto greeter = CreateObjectAs<ITestGreeter>(QStringLiteral("twtestcomponent.Greeter"));
    ASSERT_TRUE(greeter);
    EXPECT_EQ(greeter->Answer(), 42);
    // The component name is not case sensitive, as class names never were.
    EXPECT_EQ(CreateObjectAs<ITestGreeter>(QStringLiteral("TWTestComponent.Greeter"))->Answer(), 42);
}

TEST(ComponentLoader, FailuresAreErrorsNotCrashes) {
    QString why;
    EXPECT_EQ(errorNumberOf(QStringLiteral("nosuchcomponent.Thing"), &why), err::CannotCreateObject);
    EXPECT_TRUE(why.contains(QStringLiteral("libnosuchcomponent.so"))) << why.toStdString();
    EXPECT_EQ(errorNumberOf(QStringLiteral("twtestcomponent.Nothing")), err::CannotCreateObject);
    // The class throws a std::runtime_error while being created; the loader must turn it into a
    // ComError and keep its text in the description.
    EXPECT_EQ(errorNumberOf(QStringLiteral("twtestcomponent.Thrower"), &why), err::CannotCreateObject);
    EXPECT_TRUE(why.contains(QStringLiteral("component failed to start")));
    EXPECT_EQ(errorNumberOf(QStringLiteral("twnotacomponent.Greeter")), err::CannotCreateObject);
    // The last two names are malformed: one has no dot, the other nothing after it.
    EXPECT_EQ(errorNumberOf(QStringLiteral("noclassname")), err::CannotCreateObject);
    EXPECT_EQ(errorNumberOf(QStringLiteral("twtestcomponent.")), err::CannotCreateObject);
}

TEST(ComponentLoader, ABrokenLibraryFileIsAnError) {
    QTemporaryDir dir;
    QFile f(QDir(dir.path()).filePath(QStringLiteral("libtwbroken.so")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not an ELF file");
    f.close();
    // The path now leads to a file with the right name and the wrong content, so the lookup
    // succeeds and opening the library fails.
    SetComponentSearchPath({dir.path()});
    QString why;
    EXPECT_EQ(errorNumberOf(QStringLiteral("twbroken.Thing"), &why), err::CannotCreateObject);
    SetComponentSearchPath({});
}

TEST(ComponentLoader, RegisteredFactoriesServeTheirComponent) {
    RegisterComponent(QStringLiteral("inproc"), [](const QString& name, ObjectPtr* out) {
        // Returning false tells the loader that the component has no such class.
        if (name != QLatin1String("Greeter")) return false;
        struct G : ITestGreeter {
            int Answer() const override { return 7; }
        };
        *out = std::make_shared<G>();
        return true;
    });
    EXPECT_EQ(CreateObjectAs<ITestGreeter>(QStringLiteral("inproc.Greeter"))->Answer(), 7);
    // An empty function takes the registration away; the same name then fails like an unknown
    // component.
    RegisterComponent(QStringLiteral("inproc"), {});
    EXPECT_EQ(errorNumberOf(QStringLiteral("inproc.Greeter")), err::CannotCreateObject);
}

TEST(ComError, CarriesNumberDescriptionAndSource) {
    try {
        // Only the number and the source are given; the description comes from the table of
        // standard texts.
        RaiseRuntimeError(err::Overflow, QStringLiteral("MSocketSupport.PortToWord"));
        FAIL() << "no error raised";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 6);
        EXPECT_EQ(e.description(), QStringLiteral("Overflow"));
        EXPECT_EQ(e.source(), QStringLiteral("MSocketSupport.PortToWord"));
    }
    EXPECT_EQ(RuntimeErrorText(457),
              QStringLiteral("This key is already associated with an element of this collection"));
    EXPECT_EQ(RuntimeErrorText(9), QStringLiteral("Subscript out of range"));
}
