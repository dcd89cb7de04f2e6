/*
 * Runs fileIcon over a table of file names and compares the returned symbol name with the expected
 * one, then asks Icons whether that symbol exists. Each row of the table becomes a test of its
 * own, so covering another extension takes only another row.
 */
#include "data/vault_file.h"
#include "screens/files/file_icon.h"
#include "widgets/icons.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zelmo {

struct IconCase {
    const char *name;
    const char *icon;
};

// GoogleTest finds this by the argument's namespace and then names a failing case by its file name
// instead of dumping the struct's bytes.
inline void PrintTo(const IconCase &c, std::ostream *os)
{
    *os << c.name;
}

class FileIconTest : public testing::TestWithParam<IconCase> {};

TEST_P(FileIconTest, PicksTheSymbolByTheLowerCaseExtension)
{
    // Path and folder are empty and the size is fixed, so the name alone decides the icon.
    const VaultFile file(QStringLiteral("id"), QString::fromUtf8(GetParam().name), QString(), QString(), 1);
    const QString icon = fileIcon(file);
    EXPECT_EQ(icon, QString::fromUtf8(GetParam().icon));
    EXPECT_TRUE(Icons::exists(icon)) << icon.toStdString();
}

// Only the last extension counts: "x.pdf.exe" and "backup.tar.gz" both give "doc", as do a name
// without a dot and one ending in a dot.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileIconTest,
    testing::Values(IconCase{"Report.PDF", "doc.richtext"}, IconCase{"a.pdf", "doc.richtext"},
                    IconCase{"Beach.JPG", "photo"}, IconCase{"x.jpeg", "photo"}, IconCase{"x.png", "photo"},
                    IconCase{"x.gif", "photo"}, IconCase{"x.bmp", "photo"}, IconCase{"x.webp", "photo"},
                    IconCase{"x.doc", "doc.text"}, IconCase{"x.docx", "doc.text"}, IconCase{"x.txt", "doc.text"},
                    IconCase{"x.rtf", "doc.text"}, IconCase{"x.odt", "doc.text"}, IconCase{"x.xls", "tablecells"},
                    IconCase{"x.xlsx", "tablecells"}, IconCase{"x.csv", "tablecells"},
                    IconCase{"x.ppt", "rectangle.on.rectangle"}, IconCase{"x.pptx", "rectangle.on.rectangle"},
                    IconCase{"x.zip", "archivebox"}, IconCase{"x.rar", "archivebox"}, IconCase{"x.7z", "archivebox"},
                    IconCase{"x.mp3", "music.note"}, IconCase{"x.wav", "music.note"}, IconCase{"x.m4a", "music.note"},
                    IconCase{"x.mp4", "film"}, IconCase{"x.mkv", "film"}, IconCase{"x.mov", "film"},
                    IconCase{"x.avi", "film"}, IconCase{"backup.tar.gz", "doc"}, IconCase{"README", "doc"},
                    IconCase{"trailing.", "doc"}, IconCase{"x.pdf.exe", "doc"}));

} // namespace zelmo
