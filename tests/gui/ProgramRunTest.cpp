/*
 * Runs the built executables as child processes and judges them by exit status, standard output
 * and standard error. The runs pin down three statuses: 0 for success, 2 for a refused command
 * line and 1 for a window or a picture that could not be loaded. RunProgram() does the work for
 * each test, with extra environment settings and another executable where a test needs them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

struct ProgramRun {
    // Stays at -1 when the program hung, crashed or did not start. A real exit code is never
    // negative here, so the checks on 0, 1 and 2 cannot pass by accident.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// `program` is the window program itself, or its probe, which says "shown"
// once the window is first painted and ends (ORVINDEL_PROBE=quit).
ProgramRun RunProgram(const QStringList& arguments, const QStringList& settings = {},
    const char* program = ORVINDEL_EXECUTABLE)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the window run without a display. The caller's settings are inserted afterwards, so
    // they could replace this one.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Each setting is split at its first equals sign: ORVINDEL_PORT=/nonexistent/A gives the name
    // ORVINDEL_PORT and the value /nonexistent/A. Further equals signs stay in the value.
    for (const QString& setting : settings)
        environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(program), arguments);
    ProgramRun run;
    // Bounds a hang only; the program answers these at once.
    if (!process.waitForFinished(30000)) {
        // Also reached when the program could not be started. The second wait collects the killed
        // process before its QProcess is destroyed, and the run goes back with status -1 and no
        // output.
        process.kill();
        process.waitForFinished();
        return run;
    }
    // exitCode() means something after a normal exit only, so a crash is reported as -1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

TEST(Program, PrintsItsVersion)
{
    const ProgramRun run = RunProgram({QStringLiteral("--version")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith("orvindel 1.0.0.1\nFileDescription: Orvindel MFC Application\n")) << run.out.toStdString();
}

TEST(Program, PrintsHelp)
{
    const ProgramRun run = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith("Usage: orvindel [OPTION]... [FILE]")) << run.out.toStdString();
}

TEST(Program, RefusesAnUnknownOption)
{
    const ProgramRun run = RunProgram({QStringLiteral("--bogus")});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains("orvindel: unknown option '--bogus'")) << run.err.toStdString();
    // The refusal goes to standard error alone, so a caller reading standard output gets nothing.
    EXPECT_EQ(run.out, "");
}

TEST(Program, TakesQtOptionsBeforeItsOwn)
{
    const ProgramRun run = RunProgram({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith("orvindel 1.0.0.1\nFileDescription: Orvindel MFC Application\n")) << run.out.toStdString();
}

// Each of Qt's options that takes a value would take Orvindel's next option
// as that value: the picture would go to another port than the one named.
const QStringList kQtOptionsWithValue{QStringLiteral("-style"), QStringLiteral("-stylesheet"),
    QStringLiteral("-session"), QStringLiteral("-platformtheme"), QStringLiteral("-qwindowtitle"),
    QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowicon"), QStringLiteral("-plugin"),
    QStringLiteral("-name"), QStringLiteral("-title"), QStringLiteral("-geometry")};

TEST(Program, HeadlessSendTakesNoQtOptionThatCouldSwallowThePort)
{
    for (const QString& option : kQtOptionsWithValue) {
        SCOPED_TRACE(option.toStdString());
        // Two ports are on offer, A from the environment and B from the option. Had -title taken
        // --port=/nonexistent/B as its value, the send would have gone on with A; the whole
        // command line must be refused instead.
        const ProgramRun run = RunProgram({QStringLiteral("--program"), QStringLiteral("/nonexistent/p.orv"), option,
                                              QStringLiteral("--port=/nonexistent/B")},
            {QStringLiteral("ORVINDEL_PORT=/nonexistent/A")});
        EXPECT_EQ(run.status, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("unknown option '" + option.toUtf8() + "'")) << run.err.toStdString();
    }
}

TEST(Program, WindowRefusesAnOptionOfItsOwnThatQtTookAsAValue)
{
    for (const QString& option : kQtOptionsWithValue) {
        SCOPED_TRACE(option.toStdString());
        const ProgramRun run = RunProgram({option, QStringLiteral("--port=/nonexistent/B")},
            {QStringLiteral("ORVINDEL_PROBE=quit")}, ORVINDEL_PROBE_EXECUTABLE);
        EXPECT_EQ(run.status, 2) << run.out.toStdString();
        // Qt on the offscreen platform leaves the X11 options (-name, -title, -geometry) alone.
        EXPECT_TRUE(run.err.contains("'--port=/nonexistent/B' was taken")
                    || run.err.contains("unknown option '" + option.toUtf8() + "'"))
            << run.err.toStdString();
        // No "shown" was printed, so the refusal came before the window was painted.
        EXPECT_EQ(run.out, "");
    }
}

TEST(Program, WindowTakesAQtOptionWithItsOwnValue)
{
    // The counterpart of the refusals: -qwindowtitle has a value of its own here, so --port is
    // left for the program to read.
    const ProgramRun run = RunProgram({QStringLiteral("-qwindowtitle"), QStringLiteral("Plotter"),
                                          QStringLiteral("--port=/nonexistent/B")},
        {QStringLiteral("ORVINDEL_PROBE=quit")}, ORVINDEL_PROBE_EXECUTABLE);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "shown\n");
}

// A headless send must not pay for Qt's start: the program itself needs no Qt
// library, only the window's module does.
TEST(Program, NeedsNoQtLibraryOfItsOwn)
{
    // With this variable set, the dynamic loader lists the libraries that the program needs and
    // does not run it.
    const ProgramRun run = RunProgram({}, {QStringLiteral("LD_TRACE_LOADED_OBJECTS=1")});
    EXPECT_EQ(run.status, 0);
    // Without this check an empty listing would let the next one pass.
    EXPECT_TRUE(run.out.contains("libc.so")) << "the loader listed nothing: " << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("libQt6")) << run.out.toStdString();
}

TEST(Program, WithoutItsWindowModuleSaysSoAndStillSends)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The copy stands alone in an empty folder, away from the window's module. QFile::copy keeps
    // the permissions, so it can still be run.
    const QString alone = folder.filePath(QStringLiteral("orvindel"));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(ORVINDEL_EXECUTABLE), alone));
    const QByteArray program = alone.toUtf8();

    const ProgramRun window = RunProgram({QStringLiteral("--port=/nonexistent/B")}, {}, program.constData());
    EXPECT_EQ(window.status, 1);
    EXPECT_TRUE(window.err.startsWith("orvindel: cannot load the window: ")) << window.err.toStdString();

    // The send gets as far as opening the picture and fails there, which shows that it did not
    // need the missing module.
    const ProgramRun send = RunProgram({QStringLiteral("--program"), QStringLiteral("/nonexistent/p.orv")}, {},
        program.constData());
    EXPECT_EQ(send.status, 1);
    EXPECT_TRUE(send.err.startsWith("orvindel: cannot open /nonexistent/p.orv")) << send.err.toStdString();
}

}  // namespace
