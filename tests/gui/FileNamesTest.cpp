#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "FileNames.h"
#include "QtPrinters.h"

namespace {

struct NameCase {
    const char* name;
    QByteArray bytes;
    bool utf8;
};

// Qt 6 reads every byte here that is not UTF-8 as U+FFFD, which names another file.
TEST(FileNames, EveryNameComesBackToItsOwnBytes)
{
    const NameCase cases[] = {
        {"ascii", "/tmp/star.orv", true},
        {"accented", "/tmp/caf\xC3\xA9.orv", true},
        {"beyond the basic plane", "/tmp/\xF0\x9F\x98\x80.orv", true},
        {"byte ff", "/tmp/a\xFF" "b.orv", false},
        {"latin-1", "/tmp/caf\xE9.orv", false},
        {"overlong slash", "/tmp/\xC0\xAF.orv", false},
        {"encoded surrogate", "/tmp/\xED\xA0\x80.orv", false},
        {"cut short", "/tmp/\xE2\x82", false},
        {"beyond U+10FFFF", "/tmp/\xF4\x90\x80\x80", false},
        {"stray continuation", "/tmp/\x80\xBF", false},
        {"escape-like text after a pair", "/tmp/\xF0\x9F\x98\x80\xDC", false},
    };
    for (const NameCase& c : cases) {
        const QString name = DecodeFileName(c.bytes);
        EXPECT_EQ(EncodeFileName(name), c.bytes) << c.name;
        if (c.utf8) {
            EXPECT_EQ(name, QString::fromUtf8(c.bytes)) << c.name;
        } else {
            EXPECT_FALSE(name.contains(QChar::ReplacementCharacter)) << c.name;
        }
    }
}

// The core takes std::filesystem::path: a name that is not UTF-8 must reach
// it, and come back from it, as its own bytes.
TEST(FileNames, PathOfTheCoreKeepsTheBytes)
{
    const QString name = DecodeFileName("/tmp/a\xFF-caf\xC3\xA9.orv");
    EXPECT_EQ(FileSystemPath(name).native(), "/tmp/a\xFF-caf\xC3\xA9.orv");
    EXPECT_EQ(FileNameOf(FileSystemPath(name)), name);
}

}  // namespace
