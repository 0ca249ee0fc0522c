/*
 * Checks how a failure gathers trail lines in CurrentError as it is caught, recorded and restored,
 * and how the global helpers convert values and copy fonts and pictures. The trail tests throw a
 * ComError or call RaiseRuntimeError, let TakeCaughtError or Trace pick it up inside the catch
 * block, and then compare number and source. The error record and the computer name source are
 * shared by the tests, so the fixture pins the name to WS12, and a test that needs an empty record
 * clears it first. The picture tests write to one PropertyBag, move its bytes to a second and read
 * from there.
 */
#include "modOB_ErrorHandling.h"
#include "modOB_Globals.h"
#include "platform/com/ComError.h"
#include "platform/msgloop/MessageLoop.h"

#include "Script.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace modOB_ErrorHandling;
using platform::com::ComError;
using platform::ui::OlePicture;
using platform::ui::OlePicturePtr;
using platform::ui::PropertyBag;

namespace {

class ErrorTrail : public ::testing::Test {
protected:
    void SetUp() override {
        // A trail line opens with the computer name, so a fixed name lets the tests compare whole
        // strings on any machine.
        SetComputerNameSource([] { return QStringLiteral("WS12"); });
    }
    void TearDown() override { SetComputerNameSource({}); }

    // A failure caught and recorded the way a member of the bar does it.
    static void recordFailure(int number, const QString& source, const QString& procedure,
                              const QString& module, int line = 0) {
        try {
            throw ComError(number, QStringLiteral("It failed"), source);
        } catch (...) {
            // Takes no argument, so it has to run inside the handler, while the exception is still
            // the current one.
            TakeCaughtError();
            // Puts its line in front of the source that the exception brought along. A line number
            // of 0 is left out of the text, while 120 gives "Render(120)".
            RecordError(procedure, module, line);
        }
    }
};

TEST_F(ErrorTrail, BoxTextShowsNumberInHexAndTheNewestTrailLineFirst) {
    struct Case {
        int number;
        const char* hex;
    };
    // The number is shown as its unsigned 32-bit pattern without leading zeros: -2147221504 +
    // 4294967296 = 2147745792, which is 80040000 in hex, and -1 becomes FFFFFFFF.
    const Case cases[] = {{91, "5B"}, {5, "5"}, {-2147221504, "80040000"}, {-1, "FFFFFFFF"}};
    for (const auto& c : cases) {
        recordFailure(c.number, QStringLiteral("S"), QStringLiteral("pPaintItem"),
                      QStringLiteral("ctxOutlookBar"));
        // The expected text holds one trail line in every round, so each caught error must replace
        // the trail of the round before, not add to it.
        EXPECT_EQ(ErrorBoxText(), QStringLiteral("It failed\r\n\r\nError: 0x") + QLatin1String(c.hex) +
                                      QStringLiteral("\r\n\r\nCall stack:\r\n[\\\\WS12] "
                                                     "OutlookBar.ctxOutlookBar.pPaintItem\r\nS"))
            << c.number;
    }
}

TEST_F(ErrorTrail, LinesStackUpAndAnEmptyModuleAddsNone) {
    recordFailure(13, QStringLiteral("OBButtons.Item"), QStringLiteral("Render"),
                  QStringLiteral("OBFormatDef"), 120);
    // The recorded trail is read back through CurrentError after this call, and the next
    // RecordError builds on the restored source.
    RestoreError();
    EXPECT_EQ(CurrentError().source,
              QStringLiteral("[\\\\WS12] OutlookBar.OBFormatDef.Render(120)\r\nOBButtons.Item"));
    // A caller records on top of what it restored: its line stands first.
    RecordError(QStringLiteral("pPaintItem"), QStringLiteral("ctxOutlookBar"));
    RestoreError();
    EXPECT_TRUE(CurrentError().source.startsWith(QStringLiteral(
        "[\\\\WS12] OutlookBar.ctxOutlookBar.pPaintItem\r\n[\\\\WS12] OutlookBar.OBFormatDef")));
    const QString before = CurrentError().source;
    // With procedure and module both empty there is nothing to name, so source and number 13 must
    // come through the round trip unchanged.
    RecordError(QString(), QString());
    RestoreError();
    EXPECT_EQ(CurrentError().source, before);
    EXPECT_EQ(CurrentError().number, 13);
}

// Unlike the tests that restore the error by hand, Trace does the whole job in one call: it takes
// the exception, adds the line and lets control run on past the handler.
TEST_F(ErrorTrail, TraceKeepsTheFailureFromTheCaller) {
    bool reached = false;
    EXPECT_NO_THROW({
        try {
            platform::com::RaiseRuntimeError(91, QStringLiteral("X"));
        } catch (...) {
            Trace(QStringLiteral("Add"), QStringLiteral("OBButtons"));
        }
        reached = true;
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(CurrentError().number, 91);
    EXPECT_EQ(CurrentError().source, QStringLiteral("[\\\\WS12] OutlookBar.OBButtons.Add\r\nX"));
}

TEST_F(ErrorTrail, ComputerNameIsAskedUntilTheSystemAnswers) {
    int asked = 0;
    QString answer;
    // The lambda holds both locals by reference, so a later change to answer alters what the next
    // query returns.
    SetComputerNameSource([&] {
        ++asked;
        return answer;
    });
    EXPECT_EQ(ComputerName(), QString());
    answer = QStringLiteral("HOST7");
    EXPECT_EQ(ComputerName(), QStringLiteral("HOST7"));
    answer = QStringLiteral("OTHER");
    // Three calls lead to two queries: the empty answer is not kept, HOST7 is, and the third call
    // is served from memory, so OTHER never shows up.
    EXPECT_EQ(ComputerName(), QStringLiteral("HOST7"));
    EXPECT_EQ(asked, 2);
}

TEST_F(ErrorTrail, RetryRunsTheStepAgainUntilIgnoreOrAbort) {
    using platform::ui::Answer;
    struct Case {
        std::vector<Answer> answers;
        // Counted from 1, the run on which the step stops raising. As runs is raised before it is
        // compared, 0 can never match.
        int succeedOnRun; // 0: never
        StepOutcome outcome;
        int runs;
    };
    // In the first row the step fails on all three runs and each failure shows a box, so two Retry
    // answers and one Ignore make 3 runs. In the third row run 1 fails, Retry starts run 2, and
    // that one succeeds without a box.
    const Case cases[] = {
        {{Answer::Retry, Answer::Retry, Answer::Ignore}, 0, StepOutcome::Ignored, 3},
        {{Answer::Abort}, 0, StepOutcome::Aborted, 1},
        {{Answer::Retry}, 2, StepOutcome::Done, 2},
        {{}, 1, StepOutcome::Done, 1},
    };
    for (const auto& c : cases) {
        uiseam::Script ui;
        // The answers are scripted before the step starts, because the boxes come up inside
        // RunBoxedStep, before it returns.
        for (Answer a : c.answers)
            ui.message(
                  testing::HasSubstr("Call stack:\r\n[\\\\WS12] OutlookBar.ctxOutlookBar.UserControl_Paint"),
                  a)
                .title(uiseam::text(QStringLiteral("ZovedeZez Ovuzera")))
                .icon(platform::ui::Icon::Critical)
                .buttons(platform::ui::Buttons::AbortRetryIgnore);
        int runs = 0;
        const StepOutcome got =
            RunBoxedStep(QStringLiteral("UserControl_Paint"), QStringLiteral("ctxOutlookBar"),
                         QStringLiteral("ZovedeZez Ovuzera"), [&] {
                             ++runs;
                             if (runs != c.succeedOnRun)
                                 platform::com::RaiseRuntimeError(5, QStringLiteral("S"));
                         });
        EXPECT_EQ(got, c.outcome);
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(ui.done());
    }
}

TEST(Globals, WheelMessageIsRegisteredOnce) {
    const quint32 first = modOB_Globals::WheelForwardMessage();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(modOB_Globals::WheelForwardMessage(), first);
    // Registering the same name again yields the same id, so other code that registers this string
    // ends up with the very same message.
    EXPECT_EQ(platform::msgloop::RegisterWindowMessage(QStringLiteral("MouseWheelFwdMsg")), first);
}

TEST(Globals, SafeConversionsNeverFail) {
    using modOB_Globals::SafeLong;
    using modOB_Globals::SafeString;
    // The whole text has to be a number: leading digits don't count, blanks around it do no harm,
    // and 99999999999, beyond 32 bits, gives 0 instead of a wrapped value.
    EXPECT_EQ(SafeLong(QStringLiteral("12abc")), 0);
    EXPECT_EQ(SafeLong(QStringLiteral("42")), 42);
    EXPECT_EQ(SafeLong(QStringLiteral(" -7 ")), -7);
    EXPECT_EQ(SafeLong(QStringLiteral("99999999999")), 0);
    EXPECT_EQ(SafeLong(QVariant()), 0);
    EXPECT_EQ(SafeLong(true), 1);
    EXPECT_EQ(SafeString(17), QStringLiteral("17"));
    EXPECT_EQ(SafeString(QVariant::fromValue(OlePicturePtr())), QString());
    EXPECT_EQ(SafeString(QVariant()), QString());
}

TEST(Globals, CopyingFontAttributesEndsWithTheExactWeight) {
    platform::ui::OleFont src, dst;
    src.setName(QStringLiteral("DejaVu Sans"));
    src.setSize(9.75);
    // 600 lies between the usual 400 and 700, so a copy that carried only a bold flag would lose
    // it.
    src.setWeight(600);
    src.setItalic(true);
    src.setCharset(2);
    modOB_Globals::CopyFontAttributes(dst, src);
    EXPECT_TRUE(dst.sameAttributes(src));
    EXPECT_EQ(dst.Weight(), 600);
    const auto clone = modOB_Globals::CloneFont(src);
    src.setSize(20);
    // The clone keeps the size it had before src went to 20: 9.75 points are 97500 ten-thousandths
    // of a point.
    EXPECT_EQ(clone->SizeUnits(), 97500);
}

// An 8 x 6 icon: a clear border, a half-transparent pixel and opaque colours inside.
QImage sampleIcon() {
    QImage img(8, 6, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 0));
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 7; ++x)
            img.setPixel(x, y, qRgba(x * 30, y * 40, 200, 255));
    // An alpha of 128 would not survive a mask of plain on and off pixels, so this one shows
    // whether the full alpha range is carried.
    img.setPixel(3, 3, qRgba(10, 20, 30, 128));
    return img;
}

TEST(Globals, PicturesGoThroughABagUnchanged) {
    const auto icon = OlePicture::fromImage(sampleIcon(), OlePicture::Icon);
    QImage bmp(5, 3, QImage::Format_ARGB32);
    bmp.fill(qRgb(1, 2, 3));
    bmp.setPixel(4, 2, qRgb(250, 0, 9));
    const auto bitmap = OlePicture::fromImage(bmp, OlePicture::Bitmap);
    const auto fallback = OlePicture::fromImage(bmp, OlePicture::Bitmap);

    PropertyBag bag;
    modOB_Globals::WritePictureProperty(bag, QStringLiteral("I"), icon);
    modOB_Globals::WritePictureProperty(bag, QStringLiteral("B"), bitmap);
    modOB_Globals::WritePictureProperty(bag, QStringLiteral("N"), nullptr);
    // A null picture leaves no key at all, which is why reading "N" further down returns the
    // fallback, the same pointer that was passed in.
    EXPECT_EQ(bag.keys(), (QStringList{"I", "B"}));
    // The icon travels as a nested bag of its colour and mask bitmaps.
    EXPECT_EQ(bag.readProperty(QStringLiteral("I")).metaType().id(), QMetaType::QByteArray);

    PropertyBag copy;
    // Only bytes pass from one bag to the other, so the pictures read below are rebuilt, not
    // shared with the originals.
    copy.setContents(bag.contents());
    const auto i = modOB_Globals::ReadPictureProperty(copy, QStringLiteral("I"));
    ASSERT_TRUE(i);
    EXPECT_EQ(i->Type(), OlePicture::Icon);
    EXPECT_EQ(i->image(), sampleIcon());
    EXPECT_EQ(i->Width(), icon->Width());
    const auto b = modOB_Globals::ReadPictureProperty(copy, QStringLiteral("B"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Type(), OlePicture::Bitmap);
    EXPECT_EQ(b->image(), bmp.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(modOB_Globals::ReadPictureProperty(copy, QStringLiteral("N"), fallback), fallback);
}

TEST(Globals, ADamagedIconReadsAsNoPictureWithATrailLine) {
    SetComputerNameSource([] { return QStringLiteral("WS12"); });
    PropertyBag inner;
    // The inner bag gets a single picture, so as an icon it lacks its mask; cut to 20 bytes it
    // isn't a whole bag either. These are the two kinds of damage tried.
    inner.writeProperty(QStringLiteral("c"), QVariant::fromValue(OlePicture::fromImage(sampleIcon())));
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("NoMask"), inner.contents());
    bag.writeProperty(QStringLiteral("Cut"), inner.contents().left(20));
    for (const char* name : {"NoMask", "Cut"}) {
        // Cleared in each round, so the trail line found afterwards must come from this read and
        // not from the previous name.
        CurrentError() = {};
        EXPECT_EQ(modOB_Globals::ReadPictureProperty(bag, QLatin1String(name)), nullptr) << name;
        EXPECT_TRUE(CurrentError().source.startsWith(
            QStringLiteral("[\\\\WS12] OutlookBar.mdGlobals.ReadPictureProperty")))
            << name;
    }
    SetComputerNameSource({});
}

} // namespace
