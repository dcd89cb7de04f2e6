/*
 * Checks the text fmtSize() makes of a byte count, first over a table of values at the unit
 * boundaries and then under a German default locale. Megabytes are the largest unit, so 5 GiB
 * reads "5120.0 MB".
 */
#include "core/fmt_size.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>

namespace zelmo {

struct SizeCase {
    qint64 bytes;
    const char *text;
};

inline void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.bytes;
}

class FmtSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(FmtSizeTest, WritesBytesKilobytesAndMegabytesWithOneDecimal)
{
    EXPECT_EQ(fmtSize(GetParam().bytes), QString::fromUtf8(GetParam().text));
}

// The unit follows the raw count, before rounding: 1048575 / 1024 is 1023.999, which stays in KB
// as "1024.0 KB". 1075 / 1024 is 1.0498 and rounds down to 1.0, while 1997 / 1024 is 1.9502 and
// rounds up to 2.0.
INSTANTIATE_TEST_SUITE_P(Boundaries, FmtSizeTest,
                         testing::Values(SizeCase{0, "0 B"}, SizeCase{1, "1 B"}, SizeCase{1023, "1023 B"},
                                         SizeCase{1024, "1.0 KB"}, SizeCase{1536, "1.5 KB"}, SizeCase{1075, "1.0 KB"},
                                         SizeCase{1997, "2.0 KB"}, SizeCase{1048575, "1024.0 KB"},
                                         SizeCase{1048576, "1.0 MB"}, SizeCase{1572864, "1.5 MB"},
                                         SizeCase{1073741823, "1024.0 MB"}, SizeCase{1073741824, "1024.0 MB"},
                                         SizeCase{5LL * 1024 * 1024 * 1024, "5120.0 MB"}));

TEST(FmtSize, KeepsThePointAndNoGroupingUnderAnyLocale)
{
    // The default locale is shared by the whole process, so it is put back at the end.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(fmtSize(1536), QStringLiteral("1.5 KB"));
    EXPECT_EQ(fmtSize(2000LL * 1024 * 1024), QStringLiteral("2000.0 MB"));
    QLocale::setDefault(before);
}

} // namespace zelmo
