#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct ProgramRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun RunProgram(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ORVINDEL_EXECUTABLE), arguments);
    ProgramRun run;
    // Bounds a hang only; the program answers these at once.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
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
    EXPECT_EQ(run.out, "");
}

TEST(Program, TakesQtOptionsBeforeItsOwn)
{
    const ProgramRun run = RunProgram({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith("orvindel 1.0.0.1\nFileDescription: Orvindel MFC Application\n")) << run.out.toStdString();
}

}  // namespace
