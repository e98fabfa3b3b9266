/*
 * Runs SVG import and picture export on a real document, with files in a temporary folder and
 * scripted answers in place of the dialogs. An import reads the first shape of the drawing, asks
 * for a scale, flattens the shape to whole-unit points and replaces the picture in one undoable
 * step. The shape tests call the reading and flattening functions directly, while the others go
 * through the exchange object and look at the document, the recorded errors and the recorded
 * questions. Paths and answers must be set before the call that uses them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "OrvindelDoc.h"
#include "PictureExchange.h"
#include "PictureHelpers.h"
#include "ScriptedPrompts.h"
#include "SvgImport.h"

namespace {

// Answers from fields that a test sets beforehand and keeps what it was asked. askedSize and shown
// stay empty when the import ends before the size question.
class ScriptedExchange : public ExchangePrompts {
public:
    QString path;
    std::optional<double> scale = 1.0;
    std::optional<QSizeF> askedSize;
    std::optional<FittedLine> shown;

    QString AskImportPath() override { return path; }
    QString AskExportPath(const QString&) override { return path; }
    std::optional<double> AskImportScale(QSizeF size, const std::function<FittedLine(double)>& fit) override
    {
        askedSize = size;
        // An empty scale plays a cancelled dialog. Otherwise fit is called once for the chosen
        // scale, so a test can check the preview that a user would have seen.
        if (scale)
            shown = fit(*scale);
        return scale;
    }
};

class Exchange : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(document.OnNewDocument());
        // These points go straight into the document without an undo step, so a later CanUndo
        // tells whether an import changed anything. They also differ from every imported line,
        // which makes an untouched picture easy to recognise.
        for (const Point p : {Point{1, 1}, Point{2, 2}})
            document.points->Push(p);
        PointsOf(document);
    }

    // Writes the drawing into the test's own folder and returns its full path. Using a name again
    // replaces the earlier contents.
    QString Fixture(const char* name, const std::string& svg)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        WriteFile(path, QByteArray::fromStdString(svg));
        return path;
    }

    bool Import(const QString& path)
    {
        questions.path = path;
        return exchange.Import();
    }

    QTemporaryDir folder;
    COrvindelDoc document;
    ScriptedPrompts prompts;
    ScriptedExchange questions;
    // Must stay below the three members it is built from, since members are constructed in the
    // order of declaration.
    PictureExchange exchange{document, prompts, questions};
};

std::string Svg(const std::string& body, const std::string& viewBox = "0 0 400 300")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + viewBox + "\">" + body + "</svg>";
}

struct ShapeCase {
    const char* name;
    std::string svg;
    double scale;
    std::vector<Point> line;
};

// GoogleTest finds this by the argument's type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const ShapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ImportedShape : public Exchange, public testing::WithParamInterface<ShapeCase> {};

TEST_P(ImportedShape, BecomesThisLine)
{
    QString error;
    const std::optional<QPainterPath> shape = ReadSvgShape(Fixture("shape.svg", GetParam().svg), error);
    ASSERT_TRUE(shape.has_value()) << error.toStdString();
    // Compares whole points exactly, so order, rounding and dropped repeats all count.
    EXPECT_EQ(FlattenShape(*shape, GetParam().scale), GetParam().line);
}

// Coordinates are scaled first and rounded afterwards: 5 * 2.5 = 12.5 becomes 13. In the Transform
// case (10,5) is doubled to (20,10) and then moved to (70,30). The gap between two subpaths turns
// into an ordinary segment, here from 10 to 20. The point (0.2,0.2) rounds to (0,0), equals its
// predecessor and is left out.
INSTANTIATE_TEST_SUITE_P(Fixtures, ImportedShape,
    testing::Values(ShapeCase{"Polyline", Svg("<polyline fill=\"none\" points=\"10,10 190,10 190,90\"/>"), 1,
                        {{10, 10}, {190, 10}, {190, 90}}},
        ShapeCase{"FirstShapeOnly", Svg("<line x1=\"5\" y1=\"5\" x2=\"50\" y2=\"5\"/><polyline points=\"0,0 9,9\"/>"), 1,
            {{5, 5}, {50, 5}}},
        ShapeCase{"Transform", Svg("<g transform=\"translate(50,20) scale(2)\"><polyline points=\"0,0 10,0 10,5\"/></g>"),
            1, {{50, 20}, {70, 20}, {70, 30}}},
        ShapeCase{"ScaledToThePicture", Svg("<polyline points=\"0,0 10,0 10,5\"/>"), 2.5, {{0, 0}, {25, 0}, {25, 13}}},
        ShapeCase{"SubpathsJoinedInOrder", Svg("<path d=\"M0 0 L10 0 M20 0 L30 0\"/>"), 1,
            {{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
        ShapeCase{"RepeatedPointDropped", Svg("<polyline points=\"0,0 0.2,0.2 10,0\"/>"), 1, {{0, 0}, {10, 0}}}),
    [](const testing::TestParamInfo<ShapeCase>& c) { return std::string(c.param.name); });

// A quarter circle of radius 1000 as an arc, then as a cubic curve: each
// vertex and each segment's middle lies within half a unit of the curve, and
// the rounding to whole units.
TEST_F(Exchange, CurvesAreFlattenedWithinHalfAUnit)
{
    for (const char* d : {"M 1000 0 A 1000 1000 0 0 1 0 1000", "M 1000 0 C 1000 552.2847 552.2847 1000 0 1000"}) {
        QString error;
        const std::optional<QPainterPath> shape
            = ReadSvgShape(Fixture("curve.svg", Svg(std::string("<path d=\"") + d + "\"/>", "0 0 1000 1000")), error);
        ASSERT_TRUE(shape.has_value()) << error.toStdString();
        const std::vector<Point> line = FlattenShape(*shape, 1);
        // Keeps the loop below from passing on a handful of points or none.
        ASSERT_GT(line.size(), 20u) << d;
        // The cubic's own distance from the circle is about 0.27 units.
        const double allowed = 0.5 + std::sqrt(0.5) + (d[9] == 'C' ? 0.3 : 0.0);
        // Rounding moves a point by up to half a unit on each axis, so sqrt(0.5), about 0.71, in
        // all. With the flattening tolerance that allows about 1.21 for the arc and 1.51 for the
        // cubic; d[9] is the command letter that tells them apart.
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const double mx = (line[i].x + line[i + 1].x) / 2.0;
            const double my = (line[i].y + line[i + 1].y) / 2.0;
            EXPECT_LE(std::abs(std::hypot(mx, my) - 1000), allowed) << d << " segment " << i;
            EXPECT_LE(std::abs(std::hypot(line[i].x, line[i].y) - 1000), std::sqrt(0.5) + 0.3) << d << " vertex " << i;
        }
    }
}

struct RefusedCase {
    const char* name;
    std::string contents;
    const char* detail;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedImport : public Exchange, public testing::WithParamInterface<RefusedCase> {};

// A refusal gives one error, with a general text and the particular reason as its detail, and
// records no undo step.
TEST_P(RefusedImport, SaysWhyAndLeavesThePicture)
{
    EXPECT_FALSE(Import(Fixture("bad.svg", GetParam().contents)));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].text.find("Cannot import the file"), std::string::npos);
    EXPECT_EQ(prompts.errors[0].detail, GetParam().detail);
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{1, 1}, {2, 2}}));
    EXPECT_FALSE(document.CanUndo());
}

// A path inside defs is not drawn, so it counts as no shape. The last case is readable but too
// long: pieces of 125 units would cut 200000 into 1600, above the 1000 points that a picture may
// have.
INSTANTIATE_TEST_SUITE_P(Fixtures, RefusedImport,
    testing::Values(RefusedCase{"NoPath", Svg("<defs><path id=\"p\" d=\"M0 0 L5 5\"/></defs>"), "It holds no path or polyline."},
        RefusedCase{"EmptyDrawing", Svg(""), "It holds no path or polyline."},
        RefusedCase{"Broken", "<svg xmlns=\"http://www.w3.org/2000/svg\"><polyline points=\"0,0 5",
            "It is not an SVG drawing that can be read."},
        RefusedCase{"NotSvg", "\x89PNG\r\n", "It is not an SVG drawing that can be read."},
        RefusedCase{"TooLargeForEvenOneLine", Svg("<polyline points=\"0,0 200000,0\"/>"),
            "At this size even a straight line needs more points than a picture holds."}),
    [](const testing::TestParamInfo<RefusedCase>& c) { return std::string(c.param.name); });

TEST_F(Exchange, ImportIsOneStepThatUndoTakesBack)
{
    ASSERT_TRUE(Import(Fixture("a.svg", Svg("<polyline points=\"10,10 300,10\"/>"))));
    // The line is cut every 125 units and the last piece takes the rest: 290 = 125 + 125 + 40.
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{10, 10}, {135, 10}, {260, 10}, {300, 10}}))
        << "split like a click";
    ASSERT_TRUE(questions.askedSize.has_value());
    // The size is that of the shape, 300 - 10 = 290 wide and 0 high, not that of the 400 by 300
    // view box.
    EXPECT_EQ(*questions.askedSize, QSizeF(290, 0)) << "the drawing's size in its own units";
    EXPECT_TRUE(document.IsModified());
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{1, 1}, {2, 2}}));
}

TEST_F(Exchange, CancelledSizeChangesNothing)
{
    questions.scale.reset();
    EXPECT_FALSE(Import(Fixture("a.svg", Svg("<polyline points=\"10,10 300,10\"/>"))));
    EXPECT_EQ(PointsOf(document), (std::vector<Point>{{1, 1}, {2, 2}}));
    // Cancelling is the user's choice, so it returns false without an error message.
    EXPECT_TRUE(prompts.errors.empty());
}

// A path of more than 10 MB is simplified to what a picture holds.
TEST_F(Exchange, HugePathIsSimplifiedToFit)
{
    std::string d = "M0 0";
    // Sweeps x from 0 to 4999 again and again, 3 units lower each time, with y jumping by 1 at
    // each step. For example, i = 5001 gives x = 1 and y = 3 + 1 = 4.
    for (int i = 1; d.size() < 10'500'000; ++i)
        d += " L" + std::to_string(i % 5000) + " " + std::to_string((i / 5000) * 3 + (i % 2));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Import(Fixture("huge.svg", Svg("<path d=\"" + d + "\"/>", "0 0 5000 1000"))));
    std::cerr << "10 MB import: " << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
              << " s\n";
    EXPECT_LE(document.points->Count(), 1000);
    // The lower bound catches a simplification that throws away nearly the whole drawing.
    EXPECT_GT(document.points->Count(), 100);
    ASSERT_TRUE(questions.shown.has_value());
    EXPECT_TRUE(questions.shown->fits);
    EXPECT_GT(questions.shown->deviation, 0) << "the dialog shows how far the line moved";
}

TEST_F(Exchange, ExportedSvgImportsAsTheSamePoints)
{
    // No leg is longer than 125 along either axis, so the import adds no points. The negative x
    // and the repeated start point must survive as well.
    const std::vector<Point> picture{{-40, 7}, {60, 7}, {60, 120}, {-40, 7}};
    document.ReplacePicture(picture);
    questions.path = folder.filePath("out.svg");
    ASSERT_TRUE(exchange.Export(QString()));
    ASSERT_TRUE(Import(questions.path));
    EXPECT_EQ(PointsOf(document), picture);
}

TEST_F(Exchange, BinExportIsTheDeviceStream)
{
    document.ReplacePicture({{0, 0}, {300, 0}, {300, 10}});
    // The name's ending selects the format, as the call is otherwise the same as for an SVG.
    questions.path = folder.filePath("out.bin");
    ASSERT_TRUE(exchange.Export(QString()));
    const DeviceStream stream = document.EncodeForDevice();
    EXPECT_EQ(ReadFile(questions.path), QByteArray(reinterpret_cast<const char*>(stream.bytes.data()),
                                            static_cast<qsizetype>(stream.bytes.size())));
}

TEST_F(Exchange, ExportIntoAMissingFolderSaysSo)
{
    questions.path = folder.filePath("missing/out.svg");
    EXPECT_FALSE(exchange.Export(QString()));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].text.find("Cannot export the file"), std::string::npos);
}

}  // namespace
