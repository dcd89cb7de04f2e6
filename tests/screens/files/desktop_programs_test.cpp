/*
 * Checks how a program for a type of file is looked up, against a desktop built from text files in
 * the test's own folders. Each test writes desktop entries, caches or the user's list of defaults
 * through the folders struct, whose environment variables send the lookup there, and then asks
 * whether a type or a file would open. The question is asked again after the folders change, so an
 * answer remembered from an earlier call would fail.
 */
#include "screens/files/desktop_folders.h"
#include "screens/files/desktop_programs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace zelmo {

namespace {

struct DesktopProgramsTest : testing::Test {
    // Built anew with each test's fixture, so the real environment is back in place when a test
    // ends.
    DesktopFolders folders;
};

} // namespace

TEST_F(DesktopProgramsTest, AProgramIsFoundByTheRulesTheLauncherFollows)
{
    const struct {
        const char *name;
        std::function<void(DesktopFolders &)> setUp;
        bool opens;
    } cases[] = {
        {"nothing installed", [](DesktopFolders &) {}, false},
        {"a program's entry names the type",
         [](DesktopFolders &d) {
             d.program(DesktopFolders::systemData, QStringLiteral("viewer.desktop"), "application/pdf;");
         },
         true},
        {"an entry for other types only",
         [](DesktopFolders &d) {
             d.program(DesktopFolders::systemData, QStringLiteral("viewer.desktop"), "image/png;");
         },
         false},
        {"a hidden entry",
         [](DesktopFolders &d) {
             d.program(DesktopFolders::userData, QStringLiteral("viewer.desktop"), "application/pdf;", "Hidden=true\n");
         },
         false},
        {"the folder's cache names an installed program",
         [](DesktopFolders &d) {
             d.program(DesktopFolders::systemData, QStringLiteral("viewer.desktop"), "image/png;");
             // The entry itself lists only pictures, so the match can come from the cache alone.
             d.write(DesktopFolders::systemData + QStringLiteral("/applications"), QStringLiteral("mimeinfo.cache"),
                     "[MIME Cache]\napplication/pdf=viewer.desktop;\n");
         },
         true},
        {"the cache names a program that is gone",
         [](DesktopFolders &d) {
             // No entry is written beside it, so the name in the cache leads nowhere and must not
             // count.
             d.write(DesktopFolders::systemData + QStringLiteral("/applications"), QStringLiteral("mimeinfo.cache"),
                     "[MIME Cache]\napplication/pdf=gone.desktop;\n");
         },
         false},
        {"the user's default",
         [](DesktopFolders &d) {
             d.program(DesktopFolders::userData, QStringLiteral("reader.desktop"), "text/plain;");
             // The default counts although the program's own entry does not list the type.
             d.write(DesktopFolders::userConfig, QStringLiteral("mimeapps.list"),
                     "[Default Applications]\napplication/pdf=reader.desktop\n");
         },
         true},
        {"the only program's association removed",
         [](DesktopFolders &d) {
             d.program(DesktopFolders::systemData, QStringLiteral("viewer.desktop"), "application/pdf;");
             d.write(DesktopFolders::userConfig, QStringLiteral("mimeapps.list"),
                     "[Removed Associations]\napplication/pdf=viewer.desktop;\n");
         },
         false},
    };
    for (const auto &c : cases) {
        // One fixture serves the whole table, so the programs of one case have to go before the
        // next is set up.
        folders.clear();
        c.setUp(folders);
        EXPECT_EQ(DesktopPrograms::opensType(QStringLiteral("application/pdf")), c.opens) << c.name;
    }
}

TEST_F(DesktopProgramsTest, AFileOpensWithAProgramOfItsTypeOrOfATypeItDerivesFrom)
{
    folders.write(QStringLiteral("files"), QStringLiteral("main.c"), "int main(void) { return 0; }\n");
    folders.write(QStringLiteral("files"), QStringLiteral("letter.pdf"), "%PDF-1.4\n");
    const QString source = QDir(folders.dir.path()).filePath(QStringLiteral("files/main.c"));
    const QString letter = QDir(folders.dir.path()).filePath(QStringLiteral("files/letter.pdf"));
    // Asked before the editor exists, so that the later yes can come only from its entry.
    EXPECT_FALSE(DesktopPrograms::opensFile(source));
    folders.program(DesktopFolders::systemData, QStringLiteral("editor.desktop"), "text/plain;");
    EXPECT_TRUE(DesktopPrograms::opensFile(source)) << "C source is plain text";
    EXPECT_FALSE(DesktopPrograms::opensFile(letter));
}

} // namespace zelmo
